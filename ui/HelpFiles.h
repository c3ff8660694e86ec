// Where the help commands find their files, and the texts of their boxes.
#pragma once

#include <string>

// The manual beside the program: the program file's folder, with its
// trailing backslash, followed by the manual's name.
std::string ManualPathBeside(const std::string& programPath);

// The text of a file error box: "> ", the full path, CR LF CR LF, the message.
std::string FileErrorText(const std::string& path, const std::string& message);
