// The floor for the command-line check: walks the trees as quellspur does
// (names in byte order, links not followed, the same target names and skipped
// folders), opens each target file and reads it through one reused buffer of
// the size quellspur uses, and does nothing else. Prints the number of files and bytes read.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/Names.h"

namespace {

std::vector<char> buffer(256 * 1024);
unsigned long long files = 0, bytes = 0;

void ReadFile(int folder, const char* name) {
    const int fd = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    ++files;
    // Like quellspur on a local disk, no read after a short one: there it is
    // the end of a regular file.
    ssize_t got;
    do {
        got = read(fd, buffer.data(), buffer.size());
        if (got > 0) bytes += static_cast<size_t>(got);
    } while (got == static_cast<ssize_t>(buffer.size()));
    close(fd);
}

void WalkFolder(int fd) {
    DIR* dir = fdopendir(fd);
    if (!dir) return;
    std::vector<std::pair<std::string, unsigned char>> entries;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") entries.emplace_back(name, entry->d_type);
    }
    std::sort(entries.begin(), entries.end());
    for (auto& [name, type] : entries) {
        if (type == DT_UNKNOWN) {
            struct stat st;
            if (fstatat(dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            type = IFTODT(st.st_mode);
        }
        if (type == DT_DIR && !IsSkippedFolderName(name)) {
            const int child =
                openat(dirfd(dir), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child >= 0) WalkFolder(child);
        } else if (type == DT_REG && IsTargetName(name)) {
            ReadFile(dirfd(dir), name.c_str());
        }
    }
    closedir(dir);
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const int fd = open(argv[i], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) WalkFolder(fd);
    }
    std::printf("%llu files, %llu bytes\n", files, bytes);
}
