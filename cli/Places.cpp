// Finding the user's folders and telling whether a place is inside a tree.
#include "cli/Places.h"

#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <utility>

#include "cli/Names.h"

namespace {

// $HOME when it is set, absolute and the effective user's own folder.
const char* OwnHomeVariable() {
    const char* home = getenv("HOME");
    struct stat st;
    if (!home || home[0] != '/' || stat(home, &st) != 0 || st.st_uid != geteuid()) return nullptr;
    return home;
}

}  // namespace

std::string EffectiveHome() {
    if (const char* home = OwnHomeVariable()) return home;
    if (const passwd* user = getpwuid(geteuid()); user && user->pw_dir) return user->pw_dir;
    return "/";
}

std::string XdgFolder(const char* variable, const char* fallback) {
    const char* value = getenv(variable);
    if (value && value[0] == '/' && OwnHomeVariable()) return value;
    return JoinPath(EffectiveHome(), fallback);
}

std::string AbsoluteFolderPath(int fd) {
    char buffer[PATH_MAX + 1];
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = readlink(proc.c_str(), buffer, PATH_MAX);
    if (length <= 0 || buffer[0] != '/') return {};
    return std::string(buffer, static_cast<size_t>(length));
}

bool IsInsideAny(const std::string& path, const std::vector<std::string>& folders) {
    std::set<std::pair<dev_t, ino_t>> trees;
    for (const auto& folder : folders) {
        struct stat st;
        if (stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            trees.insert({st.st_dev, st.st_ino});
    }
    if (trees.empty()) return false;
    char* real = nullptr;
    std::string place = path;
    // The nearest folder that exists, then each folder above it up to the root.
    while (!(real = realpath(place.c_str(), nullptr))) {
        if (place == "/" || place == ".") return false;
        place = DirName(place);
    }
    place = real;
    free(real);
    for (;;) {
        struct stat st;
        if (stat(place.c_str(), &st) == 0 && trees.contains({st.st_dev, st.st_ino})) return true;
        if (place == "/") return false;
        place = DirName(place);
    }
}
