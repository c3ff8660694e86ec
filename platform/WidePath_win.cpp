// Conversions between the user's wide paths, ANSI text and API paths.
#include "platform/WidePath_win.h"

#include <windows.h>

namespace {

// MAX_PATH less room for a wildcard or an 8.3 name: a folder's path must
// leave 12 characters free, so folders get the long form a little sooner.
constexpr size_t kLongPath = MAX_PATH - 12;

}  // namespace

std::wstring WideFromAnsi(std::string_view text) {
    if (text.empty()) return {};
    const int length = static_cast<int>(text.size());
    std::wstring wide(MultiByteToWideChar(CP_ACP, 0, text.data(), length, nullptr, 0), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), length, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

std::string AnsiFromWide(std::wstring_view text) {
    if (text.empty()) return {};
    const int length = static_cast<int>(text.size());
    std::string ansi(WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), length, nullptr,
                                         0, nullptr, nullptr),
                     '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), length, ansi.data(),
                        static_cast<int>(ansi.size()), nullptr, nullptr);
    return ansi;
}

std::wstring ApiPath(const std::wstring& path) {
    if (path.size() < kLongPath || path.starts_with(L"\\\\?\\")) return path;
    // The \\?\ form turns normalisation off: doubled backslashes, "." and
    // ".." must be resolved before the prefix goes on.
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return path;
    std::wstring full(size, L'\0');
    full.resize(GetFullPathNameW(path.c_str(), size, full.data(), nullptr));
    if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}
