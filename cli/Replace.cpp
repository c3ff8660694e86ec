// Replacing a page through a flushed file beside it and one rename.
#include "cli/Replace.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <unistd.h>

#include <string_view>

#include "cli/Fd.h"
#include "cli/FileMoves.h"
#include "cli/Names.h"
#include "cli/Sha256.h"
#include "cli/SystemError.h"
#include "engine/Rules.h"

namespace {

constexpr const char* kInProgress = "another run is cleaning this file";

// Why a call failed, from errno as the call left it.
std::string Failed(const char* what) {
    const int error = errno;
    return std::string(what) + ": " + ErrorText(error);
}

// The new file's one name beside the page, the window's: the page's name,
// shortened where the whole would be too long for a name, and the suffix.
// One name per page lets the next run find what a killed one left.
std::string CleaningTempName(const std::string& page, bool hidden) {
    const std::string dot = hidden ? "." : "";
    return dot + page.substr(0, NAME_MAX - kCleaningTempSuffix.size() - dot.size()) +
           std::string(kCleaningTempSuffix);
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the name in the folder still leads to the open file.
bool NameLeadsTo(int folderFd, const std::string& name, int fd) {
    struct stat named, open;
    return fstatat(folderFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           fstat(fd, &open) == 0 && SameFile(named, open);
}

// Frees the new file's name from what a killed run left there. A run that is
// still writing holds a lock on its file, and whoever removes the name does
// so while holding that lock, so a file that is unlocked and still under the
// name is a leftover. Anything but a regular file is never opened or
// followed. Returns why the name is not free, or an empty text.
std::string RemoveLeftover(int folderFd, const std::string& tempName) {
    struct stat st;
    if (fstatat(folderFd, tempName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? std::string() : Failed("cannot look at the leftover new file");
    if (!S_ISREG(st.st_mode)) return tempName + " is in the way and not a regular file";
    const UniqueFd fd(
        openat(folderFd, tempName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd) return Failed("cannot open the leftover new file");
    if (flock(fd.Get(), LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? kInProgress : Failed("cannot lock the leftover new file");
    if (!NameLeadsTo(folderFd, tempName, fd.Get())) return kInProgress;
    if (unlinkat(folderFd, tempName.c_str(), 0) != 0)
        return Failed("cannot remove the leftover new file");
    return {};
}

// The new file under its name beside the page, locked by this run until the
// rename, and removed again unless it was moved into place.
class CleaningFile {
  public:
    CleaningFile(int folderFd, std::string name) : folderFd_(folderFd), name_(std::move(name)) {}
    CleaningFile(const CleaningFile&) = delete;
    CleaningFile& operator=(const CleaningFile&) = delete;
    // The name goes before the descriptor and its lock.
    ~CleaningFile() {
        if (created_ && !kept_ && NameLeadsTo(folderFd_, name_, fd_.Get()))
            unlinkat(folderFd_, name_.c_str(), 0);
    }

    // Returns why the file could not be made, or an empty text.
    std::string Create() {
        fd_.Reset(openat(folderFd_, name_.c_str(),
                         O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd_) return errno == EEXIST ? kInProgress : Failed("cannot create the new file");
        created_ = true;
        if (flock(fd_.Get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK) return Failed("cannot lock the new file");
            // Another run took it for a leftover, and removes it.
            created_ = false;
            return kInProgress;
        }
        // Until it was locked, another run may have taken it for a leftover.
        if (!NameLeadsTo(folderFd_, name_, fd_.Get())) return kInProgress;
        return {};
    }

    int Fd() const { return fd_.Get(); }
    const std::string& Name() const { return name_; }
    void Kept() { kept_ = true; }

  private:
    int folderFd_;
    std::string name_;
    UniqueFd fd_;
    bool created_ = false;
    bool kept_ = false;
};

// The lines joined as the line list joins them, without building the whole
// text in memory.
bool WriteLines(int fd, const std::vector<std::string>& lines) {
    constexpr size_t kChunk = 1 << 16;
    std::string pending;
    pending.reserve(kChunk);
    for (const auto& line : lines) {
        if (pending.size() + line.size() + 2 > kChunk) {
            if (WriteAll(fd, pending) != 0) return false;
            pending.clear();
        }
        if (line.size() + 2 > kChunk) {
            if (WriteAll(fd, line) != 0) return false;
            pending += "\r\n";
        } else {
            pending += line;
            pending += "\r\n";
        }
    }
    return WriteAll(fd, pending) == 0;
}

// Writes the new file whole, with the page's owner and mode, and flushes it.
std::string WriteNewFile(int fd, const struct stat& page, const NewContent& content,
                         std::string& sha256) {
    std::string failure;
    if (!content.write(fd, failure))
        return failure.empty() ? Failed("cannot write the new file") : failure;
    sha256 = content.sha256;
    if (sha256.empty() && !HashFile(fd, sha256)) return Failed("cannot read the new file");
    struct stat written;
    if (fstat(fd, &written) != 0) return Failed("cannot write the new file");
    if ((written.st_uid != page.st_uid || written.st_gid != page.st_gid) &&
        fchown(fd, page.st_uid, page.st_gid) != 0)
        return Failed("cannot keep the owner");
    // After the owner: a change of owner clears the set-id bits.
    if (fchmod(fd, page.st_mode & 07777) != 0) return Failed("cannot keep the mode");
    if (fsync(fd) != 0) return Failed("cannot write the new file");
    return {};
}

}  // namespace

Kept BesideBackup::Keep(const Replacement& page) {
    const std::string backup = BackupName(page.name);
    const int error = LinkDescriptor(page.pageFd, page.folderFd, backup);
    if (error == EEXIST) return {};
    if (error != 0) return NotKept(Failure("cannot make the backup copy", error));
    const int folderFd = page.folderFd;
    return {{}, true, [folderFd, backup] { unlinkat(folderFd, backup.c_str(), 0); }};
}

NewContent LinesContent(const std::vector<std::string>& lines) {
    Sha256 hash;
    for (const auto& line : lines) {
        hash.Update(line);
        hash.Update("\r\n");
    }
    return {[&lines](int fd, std::string&) { return WriteLines(fd, lines); }, hash.Hex()};
}

std::string ReplaceFile(int folderFd, const std::string& name, int pageFd, const struct stat& page,
                        const NewContent& content, Backup& backup) {
    CleaningFile temp(folderFd, CleaningTempName(name, content.hidden));
    if (std::string reason = RemoveLeftover(folderFd, temp.Name()); !reason.empty()) return reason;
    if (std::string reason = temp.Create(); !reason.empty()) return reason;
    std::string sha256;
    if (std::string reason = WriteNewFile(temp.Fd(), page, content, sha256); !reason.empty())
        return reason;

    const Kept kept = backup.Keep({folderFd, name, pageFd, page, sha256});
    if (!kept.reason.empty()) return kept.reason;
    auto undoBackup = [&] {
        if (kept.undo) kept.undo();
    };
    if (!kept.made && (page.st_mode & 0222) == 0) return "read-only file, and no new backup copy";

    // The name must still lead to the file that was read and cleaned.
    struct stat now;
    if (fstatat(folderFd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(now, page)) {
        undoBackup();
        return "the file changed while it was cleaned";
    }
    if (renameat(folderFd, temp.Name().c_str(), folderFd, name.c_str()) != 0) {
        const std::string reason = Failed("cannot put the new file in place");
        undoBackup();
        return reason;
    }
    temp.Kept();
    // Until the folder is on disk, a power cut may bring the old page back
    // and lose the backup's name.
    if (fsync(folderFd) != 0)
        return Failed("the cleaned file is in place, but its folder cannot be flushed to disk");
    return {};
}

void RemoveCleaningLeftover(int folderFd, const std::string& name, bool hidden) {
    RemoveLeftover(folderFd, CleaningTempName(name, hidden));
}
