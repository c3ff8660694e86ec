// Pieces of ANSI paths and file names that the scans look at. Every search for
// a backslash steps over double-byte characters, whose trail byte can be 0x5C.
#pragma once

#include <string>
#include <string_view>

// The extension of the last name of a path: from its last "." to the end, the
// dot included; empty when the last name has no ".".
std::string ExtensionOf(std::string_view path);

// True when the extension of the path, upper-cased, is not empty and followed
// by ";" stands in the list (".HTM;.HTML;..." form).
bool HasTargetExtension(std::string_view path, std::string_view extensionList);

// The last name of a path: the part after its last backslash.
std::string FileNameOf(std::string_view path);

// The desktop.ini beside a file: the file's folder with its backslash, then "desktop.ini".
std::string DesktopIniBeside(std::string_view path);

// The path without one trailing backslash, if it has one ("C:\" gives "C:").
std::string WithoutTrailingBackslash(std::string_view path);
