// File system operations that the commands share.
#pragma once

#include <string>

// True when a file, not a folder, of that name exists.
bool FileExists(const std::string& path);

// All bytes of the file, opened for reading while others may read, not write.
// Raises EFOpenError "ファイル %s は開けません" when the file cannot be opened.
std::string ReadFileBytes(const std::string& path);
