// Where the help commands find the manual.
#pragma once

#include <string>

// The manual beside the program: the program file's folder, with its
// trailing backslash, followed by the manual's name.
std::string ManualPathBeside(const std::string& programPath);
