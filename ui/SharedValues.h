// Values shared by the whole program, set once by FormCreate and constant afterwards.
#pragma once

#include <string>

extern std::string AppTitle;
extern std::string TargetExtensions;
extern std::string LogTimeFormat;
// The Windows directory as the system reports it; its text ends at the first NUL.
extern char WindowsDir[256];

// The text of WindowsDir: up to its first NUL, or all 256 characters.
std::string WindowsDirText();
