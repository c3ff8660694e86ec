// Moving files to the freedesktop.org trash.
#include "cli/Disposal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <map>
#include <mutex>

#include "cli/Escape.h"
#include "cli/FileMoves.h"
#include "cli/Names.h"
#include "cli/Places.h"
#include "cli/SystemError.h"

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The "Path=" value of a trash info file: bytes outside the URI's unreserved
// characters and "/" as %XX.
bool KeptInTrashPath(unsigned char byte) {
    return isalnum(byte) ||
           std::string_view("/-_.!~*'()").find(static_cast<char>(byte)) != std::string_view::npos;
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

// The device of a path that may not exist yet: that of its nearest folder that does.
bool DeviceOf(std::string path, dev_t& device) {
    struct stat st;
    while (stat(path.c_str(), &st) != 0) {
        if (path == "/" || path == ".") return false;
        path = DirName(path);
    }
    device = st.st_dev;
    return true;
}

// The top of the file system that holds the path.
std::string TopOf(const std::string& absolute, dev_t device) {
    std::string top = DirName(absolute);
    for (;;) {
        const std::string parent = DirName(top);
        struct stat st;
        if (top == "/" || stat(parent.c_str(), &st) != 0 || st.st_dev != device) return top;
        top = parent;
    }
}

// A trash folder of the user below `parentFd`, made when missing: it must be
// a real folder, never a link, that the user owns and nobody else may write.
UniqueFd OwnTrashFolder(int parentFd, const std::string& name, std::string& reason) {
    if (mkdirat(parentFd, name.c_str(), 0700) != 0 && errno != EEXIST) {
        reason = Failure("cannot make the trash " + name, errno);
        return UniqueFd();
    }
    UniqueFd fd(openat(parentFd, name.c_str(), kFolderFlags));
    if (!fd) {
        reason = errno == ELOOP || errno == ENOTDIR
                     ? "the trash " + name + " is not a real folder"
                     : Failure("cannot open the trash " + name, errno);
        return UniqueFd();
    }
    struct stat st;
    if (fstat(fd.Get(), &st) != 0) {
        reason = Failure("cannot open the trash " + name, errno);
        return UniqueFd();
    }
    if (st.st_uid != geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        reason = "the trash " + name + " belongs to another user or others may write into it";
        return UniqueFd();
    }
    return fd;
}

struct TrashFolder {
    UniqueFd files;
    UniqueFd info;
    std::string top;  // file system top for a per-volume trash, empty for the home trash
};

bool OpenParts(UniqueFd top, TrashFolder& trash, std::string& reason) {
    int error = 0;
    trash.files = OpenFolders(top.Get(), "files", 0700, false, error);
    if (trash.files) trash.info = OpenFolders(top.Get(), "info", 0700, false, error);
    if (!trash.info) reason = Failure("cannot open the trash's folders", error);
    return static_cast<bool>(trash.info);
}

class Trash : public Disposal {
  public:
    explicit Trash(std::vector<std::string> trees) : trees_(std::move(trees)) {}

    std::string Dispose(const Folder& folder, const std::string& name) override {
        std::lock_guard lock(mutex_);
        struct stat st;
        if (fstatat(folder.fd.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return Failure("cannot find the file", errno);
        const std::string folderPath = AbsoluteFolderPath(folder.fd.Get());
        if (folderPath.empty()) return "cannot tell the file's absolute path";
        const std::string absolute = JoinPath(folderPath, name);
        std::string reason;
        TrashFolder* trash = For(st.st_dev, absolute, reason);
        if (!trash) return reason;
        // A trash at the top of a file system names files relative to it, so
        // that they can be restored wherever the volume is mounted.
        const std::string path =
            trash->top.empty() ? absolute
                               : absolute.substr(trash->top == "/" ? 1 : trash->top.size() + 1);
        const std::string info = "[Trash Info]\nPath=" + PercentEncoded(path, KeptInTrashPath) +
                                 "\nDeletionDate=" + DeletionDate() + "\n";
        for (int n = 1; n < 10000; ++n) {
            const std::string base = Candidate(name, n);
            const std::string infoName = base + ".trashinfo";
            UniqueFd infoFd(openat(trash->info.Get(), infoName.c_str(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            if (!infoFd) {
                if (errno == EEXIST) continue;
                return Failure("cannot write the trash information", errno);
            }
            auto dropInfo = [&] { unlinkat(trash->info.Get(), infoName.c_str(), 0); };
            int error = WriteAll(infoFd.Get(), info);
            if (error == 0 && fsync(infoFd.Get()) != 0) error = errno;
            if (error != 0) {
                dropInfo();
                return Failure("cannot write the trash information", error);
            }
            bool moved = false;
            error = MoveNoReplace(folder.fd.Get(), name, trash->files.Get(), base, moved);
            if (error == 0) return {};
            // Its information stays, so that the desktop can restore it.
            if (moved) return Failure("moved to the trash, but cannot flush it", error);
            dropInfo();
            if (error != EEXIST) return Failure("cannot move the file to the trash", error);
        }
        return "no free name in the trash";
    }

  private:
    bool OpenHome(TrashFolder& trash, std::string& reason) {
        const std::string home = JoinPath(XdgFolder("XDG_DATA_HOME", ".local/share"), "Trash");
        if (IsInsideAny(home, trees_)) {
            reason = "the trash " + home + " is inside a tree being cleaned";
            return false;
        }
        int error = 0;
        UniqueFd top = OpenFolders(AT_FDCWD, home, 0700, true, error);
        if (!top) {
            reason = Failure("cannot open the trash " + home, error);
            return false;
        }
        return OpenParts(std::move(top), trash, reason);
    }

    // The trash at the top of a file system: $top/.Trash/$uid when .Trash is
    // a real folder with the sticky bit, else $top/.Trash-$uid.
    bool OpenTop(TrashFolder& trash, std::string& reason) {
        const std::string uid = std::to_string(geteuid());
        const UniqueFd top(open(trash.top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!top) {
            reason = Failure("cannot open " + trash.top, errno);
            return false;
        }
        const UniqueFd shared(openat(top.Get(), ".Trash", kFolderFlags));
        struct stat st;
        if (shared && fstat(shared.Get(), &st) == 0 && (st.st_mode & S_ISVTX) != 0) {
            if (UniqueFd own = OwnTrashFolder(shared.Get(), uid, reason))
                return OpenParts(std::move(own), trash, reason);
        }
        UniqueFd own = OwnTrashFolder(top.Get(), ".Trash-" + uid, reason);
        return own && OpenParts(std::move(own), trash, reason);
    }

    TrashFolder* For(dev_t device, const std::string& absolute, std::string& reason) {
        if (const auto found = trashes_.find(device); found != trashes_.end())
            return &found->second;
        TrashFolder trash;
        const std::string home = JoinPath(XdgFolder("XDG_DATA_HOME", ".local/share"), "Trash");
        dev_t homeDevice;
        bool opened = false;
        if (DeviceOf(home, homeDevice) && homeDevice == device) {
            opened = OpenHome(trash, reason);
        } else {
            trash.top = TopOf(absolute, device);
            // A top trash is never made inside a tree being walked: its files
            // would be walked and moved again. The home trash takes them then.
            if (IsInsideAny(trash.top, trees_)) {
                trash.top.clear();
                opened = OpenHome(trash, reason);
            } else {
                opened = OpenTop(trash, reason);
            }
        }
        if (!opened) return nullptr;
        return &trashes_.emplace(device, std::move(trash)).first->second;
    }

    std::vector<std::string> trees_;
    std::mutex mutex_;
    std::map<dev_t, TrashFolder> trashes_;
};

}  // namespace

std::unique_ptr<Disposal> MakeTrash(std::vector<std::string> trees) {
    return std::make_unique<Trash>(std::move(trees));
}
