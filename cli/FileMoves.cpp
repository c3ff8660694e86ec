// Moving, naming and copying files without overwriting anything.
#include "cli/FileMoves.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

// Loops because a write may take only part of the bytes; each pass drops what was written. EINTR
// is retried, any other error number is returned, and 0 comes back once nothing is left.
int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return 0;
}

int CopyBytes(int fromFd, int toFd) {
    // 64 KiB on the stack for each call.
    char buffer[1 << 16];
    off_t offset = 0;
    for (;;) {
        // pread with its own offset reads from the start whatever the descriptor's position, and
        // leaves that position alone. A 100000-byte file takes reads of 65536, 34464 and then 0
        // bytes.
        const ssize_t got = pread(fromFd, buffer, sizeof buffer, offset);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) return 0;
        if (const int error = WriteAll(toFd, {buffer, static_cast<size_t>(got)})) return error;
        offset += got;
    }
}

int LinkDescriptor(int fd, int folderFd, const std::string& name) {
    // AT_EMPTY_PATH links the open file itself. A taken name or another device would fail the same
    // way through /proc, so those errors end here.
    if (linkat(fd, "", folderFd, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
    if (errno == EEXIST || errno == EXDEV) return errno;
    // /proc/self/fd/N is a link to the open file, and AT_SYMLINK_FOLLOW makes linkat name that
    // file rather than the link.
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    if (linkat(AT_FDCWD, proc.c_str(), folderFd, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    return errno;
}

int RenameNoReplace(int fromFd, const std::string& from, int toFd, const std::string& to) {
    // renameat2 is called through syscall; RENAME_NOREPLACE makes the kernel refuse a taken name
    // with EEXIST.
    if (syscall(SYS_renameat2, fromFd, from.c_str(), toFd, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    // EINVAL is read as a file system without the flag; every other error is final.
    if (errno != EINVAL) return errno;
    struct stat st;
    // AT_SYMLINK_NOFOLLOW makes a link at `to` count as taken, even one that points nowhere.
    if (fstatat(toFd, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
    return renameat(fromFd, from.c_str(), toFd, to.c_str()) == 0 ? 0 : errno;
}

UniqueFd OpenFolders(int fd, const std::string& path, mode_t mode, bool followLinks, int& error) {
    // A relative path starts from a new descriptor of ".", so `fd` itself is neither moved nor
    // closed.
    UniqueFd current(path.starts_with('/') ? open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                           : openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const int noFollow = followLinks ? 0 : O_NOFOLLOW;
    size_t pos = 0;
    while (current && pos < path.size()) {
        size_t end = path.find('/', pos);
        if (end == std::string::npos) end = path.size();
        const std::string name = path.substr(pos, end - pos);
        pos = end + 1;
        // Doubled and trailing slashes give empty names, which are skipped: "a//b/" yields only
        // "a" and "b".
        if (name.empty() || name == ".") continue;
        // EEXIST is accepted. If the existing entry is not a folder, the O_DIRECTORY open below
        // refuses it.
        if (mkdirat(current.Get(), name.c_str(), mode) != 0 && errno != EEXIST) {
            error = errno;
            return UniqueFd();
        }
        // The openat runs on the parent before Reset replaces it. An empty result ends the loop.
        current.Reset(
            openat(current.Get(), name.c_str(), O_RDONLY | O_DIRECTORY | noFollow | O_CLOEXEC));
    }
    // errno is that of the open that failed.
    if (!current) error = errno;
    return current;
}

int KeepAttributes(int fd, const struct stat& st) {
    struct stat now;
    if (fstat(fd, &now) != 0) return errno;
    // chown is skipped when owner and group already match, so copying one's own file needs no
    // privilege.
    if ((now.st_uid != st.st_uid || now.st_gid != st.st_gid) &&
        fchown(fd, st.st_uid, st.st_gid) != 0)
        return errno;
    // 07777 keeps the permission, set-id and sticky bits and drops the file type.
    if (fchmod(fd, st.st_mode & 07777) != 0) return errno;
    // The first entry is the access time, the second the modification time.
    const timespec times[2] = {st.st_atim, st.st_mtim};
    return futimens(fd, times) == 0 ? 0 : errno;
}

int CopyInto(int fromFd, const struct stat& st, int toFolderFd, const std::string& name) {
    // An unnamed file in the folder, mode 0600 until KeepAttributes sets the original's.
    UniqueFd copy(openat(toFolderFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    // Without unnamed files the copy has its name from the start, and loses it on failure.
    const bool named = !copy;
    if (named) {
        copy.Reset(openat(toFolderFd, name.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        // O_EXCL with O_NOFOLLOW fails on any taken name, a link included, so nothing is
        // overwritten.
        if (!copy) return errno;
    }
    int error = CopyBytes(fromFd, copy.Get());
    // Times last: writing would change them again.
    if (error == 0) error = KeepAttributes(copy.Get(), st);
    if (error == 0 && fsync(copy.Get()) != 0) error = errno;
    if (error == 0 && !named) error = LinkDescriptor(copy.Get(), toFolderFd, name);
    if (error == 0 && fsync(toFolderFd) != 0) error = errno;
    // Only a named copy has a name to remove; an unnamed one never got one.
    if (error != 0 && named) unlinkat(toFolderFd, name.c_str(), 0);
    return error;
}

int MoveNoReplace(int fromFd, const std::string& from, int toFd, const std::string& to,
                  bool& moved) {
    const int renamed = RenameNoReplace(fromFd, from, toFd, to);
    moved = renamed == 0;
    // The rename already happened, so `moved` stays true when a flush fails. `||` skips the source
    // folder's flush when the target's fails.
    if (renamed == 0) return fsync(toFd) != 0 || fsync(fromFd) != 0 ? errno : 0;
    // Only a move across file systems falls back to a copy.
    if (renamed != EXDEV) return renamed;
    // O_NOFOLLOW makes the open fail on a link instead of copying its target.
    const UniqueFd source(openat(fromFd, from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (!source || fstat(source.Get(), &st) != 0) return errno;
    if (const int error = CopyInto(source.Get(), st, toFd, to)) return error;
    // The original is unlinked only after the copy is complete and flushed. If that fails, the
    // copy is removed so that the file stays in just one place.
    if (unlinkat(fromFd, from.c_str(), 0) != 0) {
        const int error = errno;
        unlinkat(toFd, to.c_str(), 0);
        return error;
    }
    moved = true;
    return fsync(fromFd) == 0 ? 0 : errno;
}
