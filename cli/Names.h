// What the names of files and folders decide. Names are bytes; only ASCII
// letters are folded, which is all the extensions and fixed names need.
#pragma once

#include <string>
#include <string_view>

// A web page or script: the name's extension, from its last "." on, is one of
// .htm .html .vbs .htt .asp .jsp .php .mht in any letter case. The copy of
// one kept beside it as NAME_Redlof is a target too: a web server serves it.
bool IsTargetName(std::string_view name);

// The name of the copy of a page kept beside it: its name followed by "_Redlof".
std::string BackupName(std::string_view page);
// A page's name followed by "_Redlof".
bool IsBackupName(std::string_view name);

// A folder template: the name is FOLDER.HTT in any letter case.
bool IsFolderTemplateName(std::string_view name);

// Equal ignoring the letter case of ASCII letters.
bool SameTextAscii(std::string_view a, std::string_view b);

// A folder that the walk never enters: the browser cache of old Windows,
// matched exactly, as the window does.
bool IsSkippedFolderName(std::string_view name);

// The folder's path and a name in it, with one slash between them.
std::string JoinPath(std::string_view folder, std::string_view name);

// The last name of a path and the folder in front of it ("." when none).
std::string BaseName(std::string_view path);
std::string DirName(std::string_view path);
