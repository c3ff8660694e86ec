// Name tests of the walk and the cleaning.
#include "cli/Names.h"

#include <algorithm>

namespace {

constexpr std::string_view kTargetExtensions[] = {".HTM", ".HTML", ".VBS", ".HTT",
                                                  ".ASP", ".JSP",  ".PHP", ".MHT"};

constexpr std::string_view kBackupSuffix = "_Redlof";

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool SameTextAscii(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return UpperAscii(x) == UpperAscii(y);
           });
}

namespace {

bool HasTargetExtension(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view extension = name.substr(dot);
    return std::any_of(std::begin(kTargetExtensions), std::end(kTargetExtensions),
                       [&](std::string_view target) { return SameTextAscii(extension, target); });
}

}  // namespace

bool IsBackupName(std::string_view name) {
    return name.ends_with(kBackupSuffix) &&
           HasTargetExtension(name.substr(0, name.size() - kBackupSuffix.size()));
}

bool IsTargetName(std::string_view name) { return HasTargetExtension(name) || IsBackupName(name); }

std::string BackupName(std::string_view page) {
    return std::string(page) + std::string(kBackupSuffix);
}

bool IsFolderTemplateName(std::string_view name) { return SameTextAscii(name, "FOLDER.HTT"); }

bool IsSkippedFolderName(std::string_view name) { return name == "Temporary Internet Files"; }

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
    return path;
}

std::string BaseName(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string DirName(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return ".";
    if (slash == 0) return "/";
    return std::string(path.substr(0, slash));
}
