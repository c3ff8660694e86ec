// Pieces of paths and file names that the scans look at. Paths are wide, in
// the user's form; the names are tested as the file system holds them.
#pragma once

#include <string>
#include <string_view>

// The extension of the last name of a path: from its last "." to the end, the
// dot included; empty when the last name has no ".".
std::wstring ExtensionOf(std::wstring_view path);

// True when the extension of the path, upper-cased by the user's locale, is
// not empty and followed by ";" stands in the list (".HTM;.HTML;..." form).
bool HasTargetExtension(std::wstring_view path, std::wstring_view extensionList);

// The last name of a path: the part after its last backslash.
std::wstring FileNameOf(std::wstring_view path);

// The desktop.ini beside a file: the file's folder with its backslash, then "desktop.ini".
std::wstring DesktopIniBeside(std::wstring_view path);

// The path without one trailing backslash, if it has one ("C:\" gives "C:").
std::wstring WithoutTrailingBackslash(std::wstring_view path);
