// ANSI path pieces that never mistake a trail byte for a backslash.
#include "scan/PathParts.h"

#include "platform/AnsiText.h"

namespace {

// Index of the last single-byte character of the text that is one of the
// delimiters, or npos.
size_t LastDelimiter(std::string_view text, std::string_view delimiters) {
    size_t last = std::string_view::npos;
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsLeadByte(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        if (delimiters.find(text[i]) != std::string_view::npos) last = i;
    }
    return last;
}

}  // namespace

std::string ExtensionOf(std::string_view path) {
    const size_t at = LastDelimiter(path, ".\\");
    if (at == std::string_view::npos || path[at] != '.') return {};
    return std::string(path.substr(at));
}

bool HasTargetExtension(std::string_view path, std::string_view extensionList) {
    const std::string extension = AnsiUpperCase(ExtensionOf(path));
    // The list holds ";" on its own, so an empty extension would match it.
    return !extension.empty() && extensionList.find(extension + ";") != std::string_view::npos;
}

std::string FileNameOf(std::string_view path) {
    const size_t at = LastDelimiter(path, "\\");
    return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

std::string DesktopIniBeside(std::string_view path) {
    const size_t at = LastDelimiter(path, "\\");
    const std::string_view folder = at == std::string_view::npos ? "" : path.substr(0, at + 1);
    return std::string(folder) + "desktop.ini";
}

std::string WithoutTrailingBackslash(std::string_view path) {
    const size_t at = LastDelimiter(path, "\\");
    if (at != std::string_view::npos && at + 1 == path.size()) path.remove_suffix(1);
    return std::string(path);
}
