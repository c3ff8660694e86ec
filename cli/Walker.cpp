// Walking folder trees through open folder descriptors, with a stack of our
// own instead of the call stack, so that no depth can exhaust it.
#include "cli/Walker.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <utility>

#include "cli/FolderStack.h"
#include "cli/Names.h"
#include "cli/SystemError.h"

namespace {

// Beyond this many folders of its own, the walk gains little from holding more.
constexpr size_t kHeldFolders = 32;

struct Entry {
    std::string name;
    unsigned char type;
};

// The entries of a folder not yet walked.
struct Listing {
    std::vector<Entry> entries;
    size_t next = 0;
};

bool IsSmall(const struct stat& st) { return static_cast<uint64_t>(st.st_size) <= kSmallFileSize; }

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

std::shared_ptr<const PathNode> Node(std::shared_ptr<const PathNode> parent, std::string name) {
    return std::make_shared<PathNode>(std::move(parent), std::move(name));
}

class TreeWalk {
  public:
    TreeWalk(const WalkRules& rules, Progress& progress, const std::function<void(Job)>& take)
        : rules_(rules),
          progress_(progress),
          take_(take),
          // The stack's own share must leave room for one more folder.
          budget_(FolderBudget::Make(std::max<size_t>(rules.openFolders, 4))),
          stack_(budget_, std::min(kHeldFolders, rules.openFolders / 2)) {}

    void WalkPath(const std::string& path) {
        const auto given = Node(nullptr, path);
        struct stat st;
        if (stat(path.c_str(), &st) != 0) return Error(given, "cannot access: " + ErrorText(errno));
        int error = 0;
        if (S_ISDIR(st.st_mode)) {
            auto folder = OpenFolder(*budget_, AT_FDCWD, path, given, true, nullptr, st, error);
            if (!folder) return Error(given, "cannot open folder: " + ErrorText(error));
            Enter(std::move(folder), st);
            return WalkStack();
        }
        if (!S_ISREG(st.st_mode)) return Error(given, "not a file or folder");
        // A file given by name is checked when its name is a target's,
        // whatever its size, like a file dropped on the window.
        const bool target = IsTargetOrBackupName(BaseName(path));
        if (!target && !rules_.archives) return;
        // The folder of the file itself, so that a link given by name
        // leads to the file it names and is never replaced by a cleaning.
        char* real = realpath(path.c_str(), nullptr);
        if (!real) return Error(given, "cannot access: " + ErrorText(errno));
        const std::string realPath = real;
        free(real);
        struct stat folderStat;
        const auto folder =
            OpenFolder(*budget_, AT_FDCWD, DirName(realPath), Node(nullptr, DirName(path)), true,
                       nullptr, folderStat, error);
        if (!folder) return Error(given, "cannot open its folder: " + ErrorText(error));
        const std::string name = BaseName(realPath);
        // Already a target of a folder walked before, or given before.
        const bool walked =
            visited_.FolderWalked(folderStat) && (!rules_.skipSmall || !IsSmall(st));
        if (!visited_.AddFile(*folder, name) || walked) return;
        Target(folder, name, given, !target);
    }

  private:
    void Error(std::shared_ptr<const PathNode> shown, std::string message) {
        take_(Job{nullptr, {}, std::move(shown), std::move(message)});
    }

    void Target(std::shared_ptr<const Folder> folder, std::string name,
                std::shared_ptr<const PathNode> shown, bool maybeArchive) {
        if (!maybeArchive) progress_.targets.fetch_add(1, std::memory_order_relaxed);
        take_(Job{std::move(folder), std::move(name), std::move(shown), {}, maybeArchive});
    }

    // Lists the folder through its own descriptor, which nothing else reads
    // from (files are opened relative to it, whatever its offset): no second
    // descriptor and no status calls, as a directory stream would make.
    bool ReadEntries(const Folder& folder, std::vector<Entry>& entries) {
        for (;;) {
            const ssize_t got = getdents64(folder.fd.Get(), listBuffer_.data(), listBuffer_.size());
            if (got == 0) break;
            if (got < 0) {
                Error(folder.place, "cannot list folder: " + ErrorText(errno));
                return false;
            }
            for (ssize_t at = 0; at < got;) {
                const auto* entry = reinterpret_cast<const dirent64*>(listBuffer_.data() + at);
                at += entry->d_reclen;
                const std::string_view name = entry->d_name;
                progress_.entriesSeen.fetch_add(1, std::memory_order_relaxed);
                if (name != "." && name != "..")
                    entries.push_back({std::string(name), entry->d_type});
            }
        }
        std::sort(entries.begin(), entries.end(),
                  [](const Entry& a, const Entry& b) { return a.name < b.name; });
        return true;
    }

    // Lists the folder and puts it below the deepest, unless it is left out.
    void Enter(std::shared_ptr<const Folder> folder, const struct stat& st) {
        if (rules_.hasExcluded && st.st_dev == rules_.excludedDevice &&
            st.st_ino == rules_.excludedInode)
            return;
        // Links are not followed, but a bind mount can lead back up, or to a
        // folder walked already; it is not walked again.
        if (visited_.FolderWalked(st)) return;
        visited_.AddFolder(st);
        progress_.SetFolder(folder->place);

        Listing listing;
        if (!ReadEntries(*folder, listing.entries)) return;
        stack_.Push(std::move(folder));
        listings_.push_back(std::move(listing));
    }

    void WalkStack() {
        while (!listings_.empty()) {
            Listing& listing = listings_.back();
            if (listing.next == listing.entries.size()) {
                listings_.pop_back();
                stack_.Pop();
                continue;
            }
            // Taken out: walking it may put a folder on the stack.
            Entry entry = std::move(listing.entries[listing.next++]);
            WalkEntry(entry);
        }
    }

    // The deepest folder, opened again if it was closed. When that fails the
    // rest of it and everything below it cannot be reached safely.
    std::shared_ptr<const Folder> Deepest() {
        FolderStack::Failure failure;
        auto folder = stack_.Deepest(failure);
        if (!folder) {
            Error(failure.place, std::move(failure.error));
            stack_.Truncate(failure.level);
            listings_.resize(failure.level);
        }
        return folder;
    }

    void WalkEntry(Entry& entry) {
        // A name is looked at once; a status is asked only for an entry of
        // unknown kind or a target whose size decides.
        const bool targetName =
            (entry.type == DT_REG || entry.type == DT_UNKNOWN) && IsTargetOrBackupName(entry.name);
        const bool needStat =
            entry.type == DT_UNKNOWN || (entry.type == DT_REG && targetName && rules_.skipSmall);
        // Most entries are neither folders nor targets: their folder is not needed.
        if (!needStat && entry.type != DT_DIR &&
            !(entry.type == DT_REG && (rules_.archives || targetName)))
            return;
        const auto folder = Deepest();
        if (!folder) return;
        auto shown = [&] { return Node(folder->place, entry.name); };
        struct stat st {};
        if (needStat) {
            if (fstatat(folder->fd.Get(), entry.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                return Error(shown(), "cannot access: " + ErrorText(errno));
            entry.type = IFTODT(st.st_mode);
        }
        switch (entry.type) {
            case DT_DIR: {
                if (IsSkippedFolderName(entry.name)) return;
                int error = 0;
                auto child = OpenFolder(*budget_, folder->fd.Get(), entry.name, shown(), false,
                                        folder.get(), st, error);
                if (!child) return Error(shown(), "cannot open folder: " + ErrorText(error));
                return Enter(std::move(child), st);
            }
            case DT_REG: {
                // An archive is opened whatever its size: --skip-small is for its members.
                if (!targetName && !rules_.archives) return;
                if (targetName && rules_.skipSmall && IsSmall(st)) return;
                if (visited_.HasFile(*folder, entry.name)) return;
                return Target(folder, entry.name, shown(), !targetName);
            }
            default:
                // Links are never followed. A FIFO, socket or device is never
                // opened, whatever its name: it holds no page to check.
                return;
        }
    }

    const WalkRules& rules_;
    Progress& progress_;
    const std::function<void(Job)>& take_;
    Visited visited_;
    std::shared_ptr<FolderBudget> budget_;
    FolderStack stack_;
    std::vector<Listing> listings_;  // beside the stack's folders, level by level
    std::vector<char> listBuffer_ = std::vector<char>(32 * 1024);
};

}  // namespace

void Walk(const std::vector<std::string>& paths, const WalkRules& rules, Progress& progress,
          const std::function<void(Job)>& take) {
    TreeWalk walk(rules, progress, take);
    for (const auto& path : paths) walk.WalkPath(path);
}
