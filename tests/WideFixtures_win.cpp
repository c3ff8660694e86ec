// Wide-path file fixtures over the Win32 wide API and its long path form.
#include "tests/WideFixtures_win.h"

#include <windows.h>

#include <algorithm>
#include <stdexcept>

#include "platform/WidePath_win.h"

void WriteTestFile(const std::wstring& path, std::string_view bytes) {
    // The parent folder is the text before the last backslash, made with all its parents.
    MakeFolders(path.substr(0, path.rfind(L'\\')));
    const std::wstring api = ApiPath(path);
    // Clearing read-only and hidden lets CREATE_ALWAYS replace an existing file. For a new file
    // this call simply fails.
    SetFileAttributesW(api.c_str(), FILE_ATTRIBUTE_NORMAL);
    // Share mode 0 keeps every other handle out while the bytes go in.
    HANDLE file = CreateFileW(api.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot write " + AnsiFromWide(path));
    DWORD written = 0;
    const BOOL ok =
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    // A short count counts as a failure even when WriteFile reports success.
    if (!ok || written != bytes.size())
        throw std::runtime_error("short write " + AnsiFromWide(path));
}

std::string ReadTestFile(const std::wstring& path) {
    HANDLE file =
        CreateFileW(ApiPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    // A file that cannot be opened, locked or absent, reads as the marker text.
    if (file == INVALID_HANDLE_VALUE) return "<missing>";
    std::string bytes;
    char buffer[65536];
    DWORD got = 0;
    // Reads 64 KiB at a time until ReadFile fails or returns 0 bytes at the end of the file.
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

void MakeFolders(const std::wstring& path) {
    // The search starts at index 3, after a drive root such as "C:\". Each prefix ending before a
    // backslash is created in turn; for "C:\a\b" that is "C:\a", then the whole path. Errors for
    // folders that already exist are ignored.
    for (size_t at = path.find(L'\\', 3); at != std::wstring::npos; at = path.find(L'\\', at + 1))
        CreateDirectoryW(ApiPath(path.substr(0, at)).c_str(), nullptr);
    CreateDirectoryW(ApiPath(path).c_str(), nullptr);
}

std::vector<std::wstring> FolderNames(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW entry;
    // A folder that does not exist gives an empty list.
    HANDLE find = FindFirstFileW(ApiPath(folder + L"\\*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = entry.cFileName;
        if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    // An ordinal sort of the UTF-16 values, so the order does not depend on the file system.
    std::sort(names.begin(), names.end());
    return names;
}

void RemoveTree(const std::wstring& path) {
    for (const std::wstring& name : FolderNames(path)) {
        const std::wstring child = path + L"\\" + name;
        const std::wstring api = ApiPath(child);
        // The attributes are read before being reset, so the directory and reparse flags of the
        // entry itself decide how it is removed. The reset lets read-only entries be deleted.
        const DWORD attributes = GetFileAttributesW(api.c_str());
        SetFileAttributesW(api.c_str(), FILE_ATTRIBUTE_NORMAL);
        // A link is removed, not followed.
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            RemoveTree(child);
        else if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            RemoveDirectoryW(api.c_str());
        else
            DeleteFileW(api.c_str());
    }
    // The folder itself goes last, once empty. For a missing folder these calls just fail quietly.
    const std::wstring api = ApiPath(path);
    SetFileAttributesW(api.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryW(api.c_str());
}
