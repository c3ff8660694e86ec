// What the names of files and folders decide. Names are bytes; only ASCII
// letters are folded, which is all the extensions and fixed names need. The
// target names and the skipped folder are the rules shared with the window.
#pragma once

#include <string>
#include <string_view>

#include "engine/Rules.h"

// The name of the copy of a page kept beside it: its name followed by "_Redlof".
std::string BackupName(std::string_view page);
// A target's name followed by "_Redlof": the copy of a page that the window
// or --backup-beside left beside it.
bool IsBackupName(std::string_view name);
// What the command line checks: targets and their copies beside them, which
// a web server serves as well.
bool IsTargetOrBackupName(std::string_view name);

// A folder template: the name is FOLDER.HTT in any letter case.
bool IsFolderTemplateName(std::string_view name);

// The folder's path and a name in it, with one slash between them.
std::string JoinPath(std::string_view folder, std::string_view name);

// The last name of a path and the folder in front of it ("." when none).
std::string BaseName(std::string_view path);
std::string DirName(std::string_view path);
