// The plain pass: FindFirstFileExW, CreateFileW, ReadFile and the scanner.
#include "bench/FloorPass_win.h"

#include <windows.h>

#include <string_view>
#include <vector>

#include "engine/Infection.h"
#include "engine/Rules.h"
#include "platform/FileHandle_win.h"

namespace {

class Pass {
  public:
    // The 1 MB buffer is allocated once and reused by every Check, so a whole walk makes a single
    // buffer allocation.
    explicit Pass(FloorResult& result) : result_(result), buffer_(kBufferSize) {}

    void Walk(const std::wstring& folder) {
        WIN32_FIND_DATAW entry;
        const FindHandle find(FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &entry,
                                               FindExSearchNameMatch, nullptr,
                                               FIND_FIRST_EX_LARGE_FETCH));
        // A folder that cannot be listed adds nothing, and its parent's walk goes on with its
        // remaining entries.
        if (!find.Valid()) return;
        do {
            const std::wstring_view name = entry.cFileName;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                // "." and ".." would recurse forever, and reparse points are not followed, so a
                // folder link cannot send the walk into a loop.
                if (name != L"." && name != L".." && !IsSkippedFolderName(name) &&
                    !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                    Walk(folder + L"\\" + entry.cFileName);
            } else if (IsTargetName(name)) {
                // The count is taken before Check opens the file.
                ++result_.targets;
                Check(folder + L"\\" + entry.cFileName);
            }
        } while (FindNextFileW(find.Get(), &entry));
    }

  private:
    static constexpr DWORD kBufferSize = 1 << 20;

    void Check(const std::wstring& path) {
        const FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
        if (!file.Valid()) return;
        InfectionScanner scanner;
        DWORD read = 0;
        // Reading ends on a failed read, at end of file (read is 0), or once Feed returns false.
        while (ReadFile(file.Get(), buffer_.data(), kBufferSize, &read, nullptr) && read > 0 &&
               scanner.Feed(std::string_view(buffer_.data(), read))) {
        }
        // Any score above zero records the path.
        if (scanner.Score() > 0) result_.infected.push_back(path);
    }

    FloorResult& result_;
    std::vector<char> buffer_;
};

}  // namespace

FloorResult FloorPass(const std::wstring& folder) {
    FloorResult result;
    Pass(result).Walk(folder);
    return result;
}
