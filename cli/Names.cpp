// Name tests of the walk and the cleaning.
#include "cli/Names.h"

// The page's whole name, extension included, stays in front of kBackupSuffix.
std::string BackupName(std::string_view page) {
    return std::string(page) + std::string(kBackupSuffix);
}

bool IsBackupName(std::string_view name) {
    // Only the suffix after a target's name counts, so the suffix alone, or after any other name,
    // is not a copy.
    return name.ends_with(kBackupSuffix) &&
           IsTargetName(name.substr(0, name.size() - kBackupSuffix.size()));
}

bool IsTargetOrBackupName(std::string_view name) {
    return IsTargetName(name) || IsBackupName(name);
}

bool IsFolderTemplateName(std::string_view name) { return SameTextAscii(name, "FOLDER.HTT"); }

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    // An empty folder gives "/name", and a folder already ending in a slash gets no second one.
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
    // "a" gives ".", "/a" gives "/", and "/a/b/" gives "/a".
    if (slash == std::string_view::npos) return ".";
    if (slash == 0) return "/";
    return std::string(path.substr(0, slash));
}
