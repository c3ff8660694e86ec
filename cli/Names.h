// What the names of files and folders decide. Names are bytes; only ASCII
// letters are folded, which is all the extensions and fixed names need. The
// target names and the skipped folder are the rules shared with the window.
#pragma once

#include <string>
#include <string_view>

#include "engine/Rules.h"

// A folder template: the name is FOLDER.HTT in any letter case.
bool IsFolderTemplateName(std::string_view name);

// The folder's path and a name in it, with one slash between them.
std::string JoinPath(std::string_view folder, std::string_view name);

// The last name of a path and the folder in front of it ("." when none).
std::string BaseName(std::string_view path);
std::string DirName(std::string_view path);
