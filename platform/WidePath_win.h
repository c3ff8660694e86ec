// Paths inside the program are wide strings in the user's form (what the log
// shows). This turns them into ANSI for display, and into the form that the
// file API needs when they are long.
#pragma once

#include <string>
#include <string_view>

// ANSI code page text as UTF-16.
std::wstring WideFromAnsi(std::string_view text);

// UTF-16 text in the ANSI code page; a character that the code page cannot
// hold shows as the code page's default character, never as a look-alike.
std::string AnsiFromWide(std::wstring_view text);

// The form of a path to hand to the file API: short paths unchanged; longer
// ones as a normalised full path in the \\?\ (or \\?\UNC\) form, which the
// API takes up to 32767 characters long.
std::wstring ApiPath(const std::wstring& path);
