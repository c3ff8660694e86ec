// File system operations that the commands share. Paths are wide, in the
// user's form; long ones are reached through their extended form.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// True when a file, not a folder, of that name exists.
bool FileExists(const std::wstring& path);

// All bytes of the file, opened for reading while others may read, not write.
// Raises EFOpenError "ファイル %s は開けません" (with the path's ANSI form)
// when the file cannot be opened.
std::string ReadFileBytes(const std::wstring& path);

// Hands the file's bytes to `consume` in order, one reused buffer at a time,
// until the end or until `consume` returns false; memory does not grow with
// the file. Opens and raises as ReadFileBytes does.
void ReadFileChunks(const std::wstring& path, const std::function<bool(std::string_view)>& consume);
