// Text operations on ANSI code page bytes that depend on the user's locale.
// On Windows they go through the system's locale functions; the portable build
// folds ASCII letters only and steps over Shift-JIS double-byte characters, so
// a trail byte is never mistaken for a letter.
#pragma once

#include <string>
#include <string_view>

// Whole-text equality ignoring letter case.
bool AnsiSameText(std::string_view a, std::string_view b);

// True when the byte starts a double-byte character of the ANSI code page.
bool IsLeadByte(unsigned char byte);
