// Moving files to the freedesktop.org trash or into a quarantine folder.
#include "cli/Disposal.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <ctime>
#include <map>
#include <mutex>
#include <stdexcept>

#include "cli/Names.h"
#include "cli/SystemError.h"

namespace {

std::string Failed(const std::string& what) { return what + ": " + ErrorText(errno); }

// A rename that fails with EEXIST instead of replacing a file. File systems
// without the flag get a plain rename after a check.
int RenameNoReplace(int fromFd, const std::string& from, int toFd, const std::string& to) {
    const long result =
        syscall(SYS_renameat2, fromFd, from.c_str(), toFd, to.c_str(), RENAME_NOREPLACE);
    if (result == 0 || errno != EINVAL) return static_cast<int>(result);
    struct stat st;
    if (fstatat(toFd, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    return renameat(fromFd, from.c_str(), toFd, to.c_str());
}

// The absolute path of an open folder.
std::string AbsolutePath(const Folder& folder) {
    char buffer[PATH_MAX + 1];
    const std::string proc = "/proc/self/fd/" + std::to_string(folder.fd.Get());
    const ssize_t length = readlink(proc.c_str(), buffer, PATH_MAX);
    if (length > 0 && buffer[0] == '/') return std::string(buffer, static_cast<size_t>(length));
    const std::string shown = folder.Path();
    char* real = realpath(shown.c_str(), nullptr);
    std::string path = real ? real : shown;
    free(real);
    return path;
}

// Opens (creating when missing) each folder of the path in turn: an absolute
// path from the root, a relative one from `fd`. Links on the way are followed
// only when asked: within a trash or quarantine folder they never are.
UniqueFd OpenFolders(int fd, const std::string& path, mode_t mode, bool followLinks) {
    UniqueFd current(path.starts_with('/') ? open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                           : openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const int noFollow = followLinks ? 0 : O_NOFOLLOW;
    size_t pos = 0;
    while (current && pos < path.size()) {
        size_t end = path.find('/', pos);
        if (end == std::string::npos) end = path.size();
        const std::string name = path.substr(pos, end - pos);
        pos = end + 1;
        if (name.empty() || name == ".") continue;
        if (mkdirat(current.Get(), name.c_str(), mode) != 0 && errno != EEXIST) return UniqueFd();
        current.Reset(
            openat(current.Get(), name.c_str(), O_RDONLY | O_DIRECTORY | noFollow | O_CLOEXEC));
    }
    return current;
}

// The "Path=" value of a trash info file: bytes outside the URI's unreserved
// characters and "/" as %XX.
std::string PercentEncoded(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (isalnum(byte) || std::string_view("/-_.!~*'()").find(c) != std::string_view::npos) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

std::string DeletionDate() {
    const time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    char text[32];
    strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

// The n-th name tried for a file: the name itself, then name.2, name.3, ...
std::string Candidate(const std::string& name, int n) {
    return n == 1 ? name : name + "." + std::to_string(n);
}

struct TrashFolder {
    UniqueFd files;
    UniqueFd info;
    std::string top;  // file system top for a per-volume trash, empty for the home trash
};

class Trash : public Disposal {
  public:
    std::string Dispose(const Folder& folder, const std::string& name) override {
        std::lock_guard lock(mutex_);
        struct stat st;
        if (fstatat(folder.fd.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return Failed("cannot find the file");
        const std::string absolute = JoinPath(AbsolutePath(folder), name);
        std::string reason;
        TrashFolder* trash = For(st.st_dev, absolute, reason);
        if (!trash) return reason;
        // A trash at the top of a file system names files relative to it, so
        // that they can be restored wherever the volume is mounted.
        const std::string path =
            trash->top.empty() ? absolute
                               : absolute.substr(trash->top == "/" ? 1 : trash->top.size() + 1);
        const std::string info = "[Trash Info]\nPath=" + PercentEncoded(path) +
                                 "\nDeletionDate=" + DeletionDate() + "\n";
        for (int n = 1; n < 10000; ++n) {
            const std::string base = Candidate(name, n);
            const std::string infoName = base + ".trashinfo";
            UniqueFd infoFd(openat(trash->info.Get(), infoName.c_str(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            if (!infoFd) {
                if (errno == EEXIST) continue;
                return Failed("cannot write the trash information");
            }
            auto dropInfo = [&] { unlinkat(trash->info.Get(), infoName.c_str(), 0); };
            if (write(infoFd.Get(), info.data(), info.size()) !=
                    static_cast<ssize_t>(info.size()) ||
                fsync(infoFd.Get()) != 0) {
                reason = Failed("cannot write the trash information");
                dropInfo();
                return reason;
            }
            if (RenameNoReplace(folder.fd.Get(), name, trash->files.Get(), base) == 0) return {};
            reason = Failed("cannot move the file to the trash");
            const bool taken = errno == EEXIST;
            dropInfo();
            if (!taken) return reason;
        }
        return "no free name in the trash";
    }

  private:
    static std::string HomeTrashPath() {
        const char* data = getenv("XDG_DATA_HOME");
        if (data && data[0] == '/') return JoinPath(data, "Trash");
        const char* home = getenv("HOME");
        std::string base = home && home[0] == '/' ? home : "";
        if (base.empty()) {
            if (const passwd* user = getpwuid(getuid())) base = user->pw_dir;
        }
        return base + "/.local/share/Trash";
    }

    // The device of a path that may not exist yet: that of its nearest folder that does.
    static bool DeviceOf(std::string path, dev_t& device) {
        struct stat st;
        while (stat(path.c_str(), &st) != 0) {
            if (path == "/" || path == ".") return false;
            path = DirName(path);
        }
        device = st.st_dev;
        return true;
    }

    static bool OpenTrash(const std::string& path, TrashFolder& trash) {
        const UniqueFd top = OpenFolders(AT_FDCWD, path, 0700, true);
        if (!top) return false;
        trash.files = OpenFolders(top.Get(), "files", 0700, false);
        trash.info = OpenFolders(top.Get(), "info", 0700, false);
        return trash.files && trash.info;
    }

    // The top of the file system that holds the path.
    static std::string TopOf(const std::string& absolute, dev_t device) {
        std::string top = DirName(absolute);
        for (;;) {
            const std::string parent = DirName(top);
            struct stat st;
            if (top == "/" || stat(parent.c_str(), &st) != 0 || st.st_dev != device) return top;
            top = parent;
        }
    }

    TrashFolder* For(dev_t device, const std::string& absolute, std::string& reason) {
        if (const auto found = trashes_.find(device); found != trashes_.end())
            return &found->second;
        TrashFolder trash;
        const std::string home = HomeTrashPath();
        dev_t homeDevice;
        if (DeviceOf(home, homeDevice) && homeDevice == device) {
            if (!OpenTrash(home, trash)) {
                reason = Failed("cannot open the trash " + home);
                return nullptr;
            }
        } else {
            trash.top = TopOf(absolute, device);
            const std::string uid = std::to_string(getuid());
            // A shared .Trash must be a real folder with the sticky bit.
            struct stat st;
            const std::string shared = JoinPath(trash.top, ".Trash");
            const bool useShared = lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
                                   (st.st_mode & S_ISVTX) != 0;
            const std::string path =
                useShared ? JoinPath(shared, uid) : JoinPath(trash.top, ".Trash-" + uid);
            if (!OpenTrash(path, trash)) {
                reason = Failed("cannot open the trash " + path);
                return nullptr;
            }
        }
        return &trashes_.emplace(device, std::move(trash)).first->second;
    }

    std::mutex mutex_;
    std::map<dev_t, TrashFolder> trashes_;
};

// Copies a file into the folder under a new name, for a quarantine on
// another file system; the copy is complete and flushed before it is named.
std::string CopyInto(int fromFd, const std::string& from, int toFd, const std::string& to) {
    UniqueFd source(openat(fromFd, from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (!source || fstat(source.Get(), &st) != 0) return Failed("cannot read the file");
    UniqueFd copy(openat(toFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (!copy) return Failed("cannot copy into the quarantine");
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = read(source.Get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return Failed("cannot read the file");
        if (got == 0) break;
        if (write(copy.Get(), buffer, static_cast<size_t>(got)) != got)
            return Failed("cannot copy into the quarantine");
    }
    if (fchmod(copy.Get(), st.st_mode & 0777) != 0 || fsync(copy.Get()) != 0)
        return Failed("cannot copy into the quarantine");
    const std::string proc = "/proc/self/fd/" + std::to_string(copy.Get());
    if (linkat(AT_FDCWD, proc.c_str(), toFd, to.c_str(), AT_SYMLINK_FOLLOW) != 0)
        return Failed("cannot copy into the quarantine");
    return {};
}

class Quarantine : public Disposal {
  public:
    explicit Quarantine(UniqueFd folder) : folder_(std::move(folder)) {}

    std::string Dispose(const Folder& folder, const std::string& name) override {
        std::lock_guard lock(mutex_);
        // Below the quarantine folder the file's absolute path, without its first slash.
        const UniqueFd target =
            OpenFolders(folder_.Get(), AbsolutePath(folder).substr(1), 0700, false);
        if (!target) return Failed("cannot make its folder in the quarantine");
        for (int n = 1; n < 10000; ++n) {
            const std::string base = n == 1 ? name : name + "." + std::to_string(n - 1);
            if (RenameNoReplace(folder.fd.Get(), name, target.Get(), base) == 0) return {};
            if (errno == EEXIST) continue;
            if (errno != EXDEV) return Failed("cannot move the file into the quarantine");
            std::string reason = CopyInto(folder.fd.Get(), name, target.Get(), base);
            if (!reason.empty()) {
                if (errno == EEXIST) continue;
                return reason;
            }
            if (unlinkat(folder.fd.Get(), name.c_str(), 0) == 0) return {};
            reason = Failed("copied into the quarantine, but cannot remove the file");
            unlinkat(target.Get(), base.c_str(), 0);
            return reason;
        }
        return "no free name in the quarantine";
    }

  private:
    std::mutex mutex_;
    UniqueFd folder_;
};

}  // namespace

std::unique_ptr<Disposal> MakeTrash() { return std::make_unique<Trash>(); }

std::unique_ptr<Disposal> MakeQuarantine(const std::string& folder, struct stat& st) {
    UniqueFd fd = OpenFolders(AT_FDCWD, folder, 0700, true);
    if (!fd || fstat(fd.Get(), &st) != 0)
        throw std::runtime_error(folder + ": cannot use as quarantine folder: " + ErrorText(errno));
    return std::make_unique<Quarantine>(std::move(fd));
}
