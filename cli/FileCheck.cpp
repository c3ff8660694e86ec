// Reading a file through a fixed buffer into the streaming infection test.
#include "cli/FileCheck.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <string_view>

#include "cli/SystemError.h"
#include "engine/Infection.h"

UniqueFd OpenListedFile(int folderFd, const std::string& name) {
    return UniqueFd(
        openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
}

UniqueFd OpenRegularFile(int folderFd, const std::string& name) {
    UniqueFd fd = OpenListedFile(folderFd, name);
    if (!fd) return fd;
    struct stat st;
    if (fstat(fd.Get(), &st) != 0) return UniqueFd();
    if (!S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return UniqueFd();
    }
    return fd;
}

// The check makes only the system calls it needs: no status call (the walk
// knows the file's kind from its folder) and, on a local disk, no read after
// a short one, which there means the file's end.
FileScore ScoreFile(int folderFd, const std::string& name, bool shortReadEnds, Scoring scoring,
                    std::span<char> buffer, Progress& progress) {
    const UniqueFd fd = OpenListedFile(folderFd, name);
    if (!fd) return {0, "cannot open: " + ErrorText(errno)};
    InfectionScanner scanner;
    for (;;) {
        const ssize_t got = read(fd.Get(), buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            return {0, "cannot read: " + ErrorText(errno)};
        }
        progress.bytesRead.fetch_add(static_cast<uint64_t>(got), std::memory_order_relaxed);
        const bool more = scanner.Feed(std::string_view(buffer.data(), static_cast<size_t>(got)));
        if (!more || got == 0 || (shortReadEnds && static_cast<size_t>(got) < buffer.size())) break;
        if (scoring == Scoring::kInfectedOrNot && scanner.Score() > 0) break;
    }
    return {scanner.Score(), {}};
}
