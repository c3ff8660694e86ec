// The plain pass: FindFirstFileExW, CreateFileW, ReadFile and the scanner.
#include "bench/FloorPass_win.h"

#include <windows.h>

#include <memory>
#include <string_view>
#include <vector>

#include "engine/Infection.h"
#include "platform/FileHandle_win.h"

namespace {

struct FindCloser {
    void operator()(HANDLE find) const { FindClose(find); }
};
using FindPtr = std::unique_ptr<void, FindCloser>;

bool IsTarget(std::wstring_view name) {
    const auto dot = name.rfind(L'.');
    if (dot == std::wstring_view::npos) return false;
    std::wstring ext(name.substr(dot));
    for (auto& c : ext)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    for (const std::wstring_view target :
         {L".HTM", L".HTML", L".VBS", L".HTT", L".ASP", L".JSP", L".PHP", L".MHT"})
        if (ext == target) return true;
    return false;
}

class Pass {
  public:
    explicit Pass(FloorResult& result) : result_(result), buffer_(kBufferSize) {}

    void Walk(const std::wstring& folder) {
        WIN32_FIND_DATAW entry;
        const FindPtr find(FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &entry,
                                            FindExSearchNameMatch, nullptr,
                                            FIND_FIRST_EX_LARGE_FETCH));
        if (find.get() == INVALID_HANDLE_VALUE) return;
        do {
            const std::wstring_view name = entry.cFileName;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                if (name != L"." && name != L".." && name != L"Temporary Internet Files" &&
                    !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                    Walk(folder + L"\\" + entry.cFileName);
            } else if (IsTarget(name)) {
                ++result_.targets;
                Check(folder + L"\\" + entry.cFileName);
            }
        } while (FindNextFileW(find.get(), &entry));
    }

  private:
    static constexpr DWORD kBufferSize = 1 << 20;

    void Check(const std::wstring& path) {
        const FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
        if (!file.Valid()) return;
        InfectionScanner scanner;
        DWORD read = 0;
        while (ReadFile(file.Get(), buffer_.data(), kBufferSize, &read, nullptr) && read > 0 &&
               scanner.Feed(std::string_view(buffer_.data(), read))) {
        }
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
