// The floor for the command-line check: the least a program can do to read
// every file that quellspur reads. One thread walks the trees as quellspur
// does (names in byte order, links not followed, the same target names and
// skipped folders), listing each folder with getdents64 and taking each
// entry's kind from its d_type, opens each target relative to its folder and
// reads it through one reused buffer of the size quellspur uses, trusting a
// short read as the end of the file, and searches nothing. Prints the number
// of files and bytes read.
//
// With --heads it also reads what quellspur's look for archives needs of
// every other regular file, as it reads it (the head, and when the file is
// longer, the five bytes of a disc image's mark): the floor for a check that
// looks inside archives whatever their names.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "cli/ArchiveFormat.h"
#include "cli/Names.h"

namespace {

std::vector<char> buffer(256 * 1024);  // for the files and the folders' entries alike
unsigned long long files = 0, bytes = 0, heads = 0;
bool readHeads = false;

void ReadFile(int folder, const char* name) {
    const int fd = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    ++files;
    // No read after a short one: on a local file system that is the end of
    // a regular file.
    ssize_t got;
    do {
        got = read(fd, buffer.data(), buffer.size());
        if (got > 0) bytes += static_cast<size_t>(got);
    } while (got == static_cast<ssize_t>(buffer.size()));
    close(fd);
}

void ReadHead(int folder, const char* name) {
    const int fd = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    ++heads;
    const ssize_t got = read(fd, buffer.data(), kHeadSize);
    if (got > 0) bytes += static_cast<size_t>(got);
    if (got == static_cast<ssize_t>(kHeadSize)) {
        const ssize_t mark = pread(fd, buffer.data(), kIsoEnd - kIsoMagicAt, kIsoMagicAt);
        if (mark > 0) bytes += static_cast<size_t>(mark);
    }
    close(fd);
}

void WalkFolder(int folder) {
    std::vector<std::pair<std::string, unsigned char>> entries;
    for (;;) {
        const ssize_t got = getdents64(folder, buffer.data(), buffer.size());
        if (got <= 0) break;
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer.data() + at);
            const std::string name = entry->d_name;
            if (name != "." && name != "..") entries.emplace_back(name, entry->d_type);
            at += entry->d_reclen;
        }
    }
    std::sort(entries.begin(), entries.end());
    for (auto& [name, type] : entries) {
        if (type == DT_UNKNOWN) {
            struct stat st;
            if (fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            type = IFTODT(st.st_mode);
        }
        if (type == DT_DIR && !IsSkippedFolderName(name)) {
            const int child =
                openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child >= 0) WalkFolder(child);
        } else if (type == DT_REG && IsTargetOrBackupName(name)) {
            ReadFile(folder, name.c_str());
        } else if (type == DT_REG && readHeads) {
            ReadHead(folder, name.c_str());
        }
    }
    close(folder);
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--heads") {
            readHeads = true;
            continue;
        }
        const int fd = open(argv[i], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) WalkFolder(fd);
    }
    std::printf("%llu files, %llu heads, %llu bytes\n", files, heads, bytes);
}
