// Saving the activity log's text form to a file.
#include "ui/LogFile_win.h"

#include <windows.h>

#include "platform/FileHandle_win.h"

bool SaveLogText(const std::string& path, std::string_view text) {
    // Wine lets CREATE_ALWAYS replace these files where Windows refuses; the
    // program gives the same answer on both.
    const DWORD attributes = GetFileAttributesA(path.c_str());
    const DWORD refused = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
        (attributes & refused))
        return false;

    FileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) return false;
    const bool replaced = GetLastError() == ERROR_ALREADY_EXISTS;
    if (WriteAll(file.Get(), text)) return true;
    file.Close();
    if (!replaced) DeleteFileA(path.c_str());
    return false;
}
