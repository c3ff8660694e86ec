// File fixtures with wide paths: names outside the ANSI code page and paths
// longer than MAX_PATH.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Writes the bytes to a file, replacing it; makes its folders first.
void WriteTestFile(const std::wstring& path, std::string_view bytes);
// The bytes of a file, or "<missing>" when it cannot be read.
std::string ReadTestFile(const std::wstring& path);
// Creates the folder and its parents.
void MakeFolders(const std::wstring& path);
// Deletes a folder tree (files of any names and attributes); no error when it is missing.
void RemoveTree(const std::wstring& path);
// The names in a folder, "." and ".." left out, sorted.
std::vector<std::wstring> FolderNames(const std::wstring& folder);
