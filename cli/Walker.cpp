// Walking folder trees through open folder descriptors.
#include "cli/Walker.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include <algorithm>
#include <set>
#include <utility>

#include "cli/Names.h"
#include "cli/SystemError.h"

namespace {

constexpr off_t kSmallFileSize = 10240;

struct Entry {
    std::string name;
    unsigned char type;
};

using FileId = std::pair<dev_t, ino_t>;

// Overlapping paths on the command line ("site site/sub", a file and its
// folder) and bind mounts would reach a file twice, and two threads could
// clean it at once. Each entry is handled once, at its first place: folders
// walked are not walked again, and files given by name are remembered.
class Visited {
  public:
    bool FolderWalked(const struct stat& st) const { return folders_.contains(Id(st)); }
    void AddFolder(const struct stat& st) { folders_.insert(Id(st)); }
    bool AddFile(const Folder& folder, const std::string& name) {
        return files_.emplace(FileId{folder.device, folder.inode}, name).second;
    }
    bool HasFile(const Folder& folder, const std::string& name) const {
        return !files_.empty() && files_.contains({FileId{folder.device, folder.inode}, name});
    }

  private:
    static FileId Id(const struct stat& st) { return {st.st_dev, st.st_ino}; }
    std::set<FileId> folders_;
    std::set<std::pair<FileId, std::string>> files_;
};

// The local disk file systems, whose reads of a regular file come back short
// only at its end.
bool ShortReadEnds(int folderFd) {
    constexpr decltype(statfs::f_type) kLocal[] = {
        0xEF53,      // ext2, ext3, ext4
        0x58465342,  // xfs
        0x9123683E,  // btrfs
        0x01021994,  // tmpfs
        0xF2F52010,  // f2fs
        0x2FC12FC1,  // zfs
        0x794C7630,  // overlayfs
    };
    struct statfs info;
    return fstatfs(folderFd, &info) == 0 &&
           std::find(std::begin(kLocal), std::end(kLocal), info.f_type) != std::end(kLocal);
}

std::shared_ptr<Folder> OpenedFolder(UniqueFd fd, std::string path, const struct stat& st) {
    const bool shortReadEnds = ShortReadEnds(fd.Get());
    return std::make_shared<Folder>(
        Folder{std::move(fd), std::move(path), st.st_dev, st.st_ino, shortReadEnds});
}

class TreeWalk {
  public:
    TreeWalk(const WalkRules& rules, Progress& progress, const std::function<void(Job)>& take)
        : rules_(rules), progress_(progress), take_(take) {}

    void WalkPath(const std::string& path) {
        struct stat st;
        if (stat(path.c_str(), &st) != 0) return Error(path, "cannot access: " + ErrorText(errno));
        if (S_ISDIR(st.st_mode)) {
            UniqueFd fd(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            if (!fd) return Error(path, "cannot open folder: " + ErrorText(errno));
            return WalkFolder(OpenedFolder(std::move(fd), path, st), st);
        }
        if (!S_ISREG(st.st_mode)) return Error(path, "not a file or folder");
        // A file given by name is checked when its name is a target's,
        // whatever its size, like a file dropped on the window.
        if (!IsTargetOrBackupName(BaseName(path))) return;
        // The folder of the file itself, so that a link given by name
        // leads to the file it names and is never replaced by a cleaning.
        char* real = realpath(path.c_str(), nullptr);
        if (!real) return Error(path, "cannot access: " + ErrorText(errno));
        const std::string realPath = real;
        free(real);
        UniqueFd fd(open(DirName(realPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat folderStat;
        if (!fd || fstat(fd.Get(), &folderStat) != 0)
            return Error(path, "cannot open its folder: " + ErrorText(errno));
        const auto folder = OpenedFolder(std::move(fd), DirName(path), folderStat);
        const std::string name = BaseName(realPath);
        // Already a target of a folder walked before, or given before.
        const bool walked =
            visited_.FolderWalked(folderStat) && (!rules_.skipSmall || st.st_size > kSmallFileSize);
        if (!visited_.AddFile(*folder, name) || walked) return;
        Target(folder, name, path);
    }

  private:
    void Error(const std::string& path, std::string message) {
        take_(Job{nullptr, {}, path, std::move(message)});
    }

    void Target(const std::shared_ptr<const Folder>& folder, std::string name, std::string path) {
        progress_.targets.fetch_add(1, std::memory_order_relaxed);
        take_(Job{folder, std::move(name), std::move(path), {}});
    }

    bool ReadEntries(const Folder& folder, std::vector<Entry>& entries) {
        const int fd = openat(folder.fd.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        DIR* dir = fd < 0 ? nullptr : fdopendir(fd);
        if (!dir) {
            if (fd >= 0) close(fd);
            Error(folder.path, "cannot list folder: " + ErrorText(errno));
            return false;
        }
        errno = 0;
        while (const dirent* entry = readdir(dir)) {
            const std::string_view name = entry->d_name;
            progress_.entriesSeen.fetch_add(1, std::memory_order_relaxed);
            if (name != "." && name != "..") entries.push_back({std::string(name), entry->d_type});
            errno = 0;
        }
        const int error = errno;
        closedir(dir);
        if (error != 0) {
            Error(folder.path, "cannot list folder: " + ErrorText(error));
            return false;
        }
        std::sort(entries.begin(), entries.end(),
                  [](const Entry& a, const Entry& b) { return a.name < b.name; });
        return true;
    }

    void WalkFolder(std::shared_ptr<const Folder> folder, const struct stat& st) {
        if (rules_.hasExcluded && st.st_dev == rules_.excludedDevice &&
            st.st_ino == rules_.excludedInode)
            return;
        // Links are not followed, but a bind mount can lead back up, or to a
        // folder walked already; it is not walked again.
        if (visited_.FolderWalked(st)) return;
        visited_.AddFolder(st);
        progress_.SetFolder(folder->path);

        std::vector<Entry> entries;
        if (ReadEntries(*folder, entries)) {
            for (auto& entry : entries) WalkEntry(folder, entry);
        }
    }

    void WalkEntry(const std::shared_ptr<const Folder>& folder, Entry& entry) {
        // Most entries are neither folders nor targets: their path is never built.
        auto path = [&] { return JoinPath(folder->path, entry.name); };
        struct stat st {};
        const bool needStat =
            entry.type == DT_UNKNOWN || (entry.type == DT_REG && rules_.skipSmall);
        if (needStat) {
            if (fstatat(folder->fd.Get(), entry.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                return Error(path(), "cannot access: " + ErrorText(errno));
            entry.type = IFTODT(st.st_mode);
        }
        switch (entry.type) {
            case DT_DIR: {
                if (IsSkippedFolderName(entry.name)) return;
                UniqueFd fd(openat(folder->fd.Get(), entry.name.c_str(),
                                   O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
                if (!fd) return Error(path(), "cannot open folder: " + ErrorText(errno));
                // The folder opened may not be the one looked at a moment ago.
                if (fstat(fd.Get(), &st) != 0)
                    return Error(path(), "cannot open folder: " + ErrorText(errno));
                return WalkFolder(OpenedFolder(std::move(fd), path(), st), st);
            }
            case DT_REG:
                if (!IsTargetOrBackupName(entry.name)) return;
                if (rules_.skipSmall && st.st_size <= kSmallFileSize) return;
                if (visited_.HasFile(*folder, entry.name)) return;
                return Target(folder, std::move(entry.name), path());
            case DT_LNK:
                return;  // never followed, so never a target
            default:
                if (IsTargetOrBackupName(entry.name)) Error(path(), "not a regular file");
                return;
        }
    }

    const WalkRules& rules_;
    Progress& progress_;
    const std::function<void(Job)>& take_;
    Visited visited_;
};

}  // namespace

void Walk(const std::vector<std::string>& paths, const WalkRules& rules, Progress& progress,
          const std::function<void(Job)>& take) {
    TreeWalk walk(rules, progress, take);
    for (const auto& path : paths) walk.WalkPath(path);
}
