// File existence and whole-file reading over the Win32 wide file API.
#include "platform/Errors.h"
#include "platform/FileHandle_win.h"
#include "platform/Files.h"
#include "platform/WidePath_win.h"

bool FileExists(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(ApiPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string ReadFileBytes(const std::wstring& path) {
    // A read error halfway is reported like an open error: either way the
    // file's text cannot be had.
    const auto cannotOpen = [&] {
        return EFOpenError(FormatMessage1("ファイル %s は開けません", AnsiFromWide(path)));
    };
    const FileHandle file(CreateFileW(ApiPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) throw cannotOpen();
    std::string bytes;
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file.Get(), &size)) bytes.reserve(static_cast<size_t>(size.QuadPart));
    std::string chunk(1u << 16, '\0');
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.Get(), chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr))
            throw cannotOpen();
        if (got == 0) return bytes;
        bytes.append(chunk, 0, got);
    }
}
