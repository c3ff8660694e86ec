// File existence and whole-file reading over the Win32 wide file API, and the
// line list loaded from a file through them.
#include "platform/Files_win.h"

#include "platform/Errors.h"
#include "platform/FileHandle_win.h"
#include "platform/StringList.h"
#include "platform/WidePath_win.h"

bool FileExists(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(ApiPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void ReadFileChunks(const std::wstring& path,
                    const std::function<bool(std::string_view)>& consume) {
    // A read error halfway is reported like an open error: either way the
    // file's text cannot be had.
    const auto cannotOpen = [&] {
        return EFOpenError(FormatMessage1("ファイル %s は開けません", AnsiFromWide(path)));
    };
    const FileHandle file(CreateFileW(ApiPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.Valid()) throw cannotOpen();
    // One buffer for every file this thread reads: a walk over thousands of
    // files allocates nothing per file.
    thread_local std::string buffer(1u << 18, '\0');
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.Get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr))
            throw cannotOpen();
        if (got == 0 || !consume(std::string_view(buffer.data(), got))) return;
    }
}

std::string ReadFileBytes(const std::wstring& path) {
    std::string bytes;
    ReadFileChunks(path, [&](std::string_view chunk) {
        bytes.append(chunk);
        return true;
    });
    return bytes;
}

// The line list's one Windows member: a file's lines are its bytes split.
void TStringList::LoadFromFile(const std::wstring& path) { SetText(ReadFileBytes(path)); }
