// Locale text operations on wide strings (file names). On Windows they go
// through the system's locale functions; the portable build folds ASCII only.
#pragma once

#include <string>
#include <string_view>

// Upper-cases the text by the user's locale.
std::wstring WideUpperCase(std::wstring_view text);

// Whole-text equality ignoring letter case, by the user's locale.
bool WideSameText(std::wstring_view a, std::wstring_view b);
