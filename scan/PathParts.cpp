// Path pieces of wide paths.
#include "scan/PathParts.h"

#include "platform/WideText.h"

std::wstring ExtensionOf(std::wstring_view path) {
    // Searching for the last "." or backslash together ignores dots in folder names: for
    // "C:\a.b\c" the last hit is the backslash, so the extension is empty.
    const size_t at = path.find_last_of(L".\\");
    if (at == std::wstring_view::npos || path[at] != L'.') return {};
    return std::wstring(path.substr(at));
}

bool HasTargetExtension(std::wstring_view path, std::wstring_view extensionList) {
    // Upper-casing lets ".htm" and ".HtM" match the upper-case list.
    const std::wstring extension = WideUpperCase(ExtensionOf(path));
    // The list holds ";" on its own, so an empty extension would match it.
    return !extension.empty() && extensionList.find(extension + L";") != std::wstring_view::npos;
}

std::wstring FileNameOf(std::wstring_view path) {
    // A path with no backslash is its own file name.
    const size_t at = path.rfind(L'\\');
    return std::wstring(at == std::wstring_view::npos ? path : path.substr(at + 1));
}

std::wstring DesktopIniBeside(std::wstring_view path) {
    const size_t at = path.rfind(L'\\');
    // The folder keeps its trailing backslash; a path with no backslash gives a bare
    // "desktop.ini".
    const std::wstring_view folder = at == std::wstring_view::npos ? L"" : path.substr(0, at + 1);
    return std::wstring(folder) + L"desktop.ini";
}

std::wstring WithoutTrailingBackslash(std::wstring_view path) {
    // Only one backslash is removed, so "C:\Sites\\" keeps one.
    if (path.ends_with(L'\\')) path.remove_suffix(1);
    return std::wstring(path);
}
