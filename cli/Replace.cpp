// Replacing a page through a flushed file beside it and one rename.
#include "cli/Replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <random>
#include <string_view>

#include "cli/Fd.h"
#include "cli/SystemError.h"

namespace {

// Gives the open file `fd` a name in the folder. Linking a descriptor by
// itself needs a privilege; /proc does the same for anyone.
bool LinkDescriptor(int fd, int folderFd, const std::string& name) {
    if (linkat(fd, "", folderFd, name.c_str(), AT_EMPTY_PATH) == 0) return true;
    if (errno == EEXIST) return false;
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    return linkat(AT_FDCWD, proc.c_str(), folderFd, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// A name beside the page that no walk takes for a target: the page's name
// (shortened so the whole stays a legal name), ".qs-" and six random letters.
std::string TempNameFor(const std::string& page) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::minstd_rand random(std::random_device{}());
    std::string name = page.substr(0, 200) + ".qs-";
    for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
    return name;
}

// The new file. Where the file system allows, it has no name until it is
// complete, so a crash leaves nothing behind; otherwise it has a temporary
// name from the start. The name is removed again unless the file was moved
// into place.
class TempFile {
  public:
    TempFile(int folderFd, const std::string& page) : folderFd_(folderFd), page_(page) {
        fd_.Reset(openat(folderFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
        if (fd_) return;
        for (int attempt = 0; attempt < 100 && !fd_; ++attempt) {
            name_ = TempNameFor(page);
            fd_.Reset(openat(folderFd, name_.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            if (!fd_ && errno != EEXIST) break;
        }
        if (!fd_) name_.clear();
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() {
        if (!name_.empty() && !kept_) unlinkat(folderFd_, name_.c_str(), 0);
    }

    int Fd() const { return fd_.Get(); }
    explicit operator bool() const { return static_cast<bool>(fd_); }

    // The written file's name in the folder; gives the unnamed file one.
    bool Name(std::string& name) {
        for (int attempt = 0; attempt < 100 && name_.empty(); ++attempt) {
            std::string candidate = TempNameFor(page_);
            if (LinkDescriptor(fd_.Get(), folderFd_, candidate))
                name_ = std::move(candidate);
            else if (errno != EEXIST)
                return false;
        }
        name = name_;
        return !name_.empty();
    }
    void Kept() { kept_ = true; }

  private:
    int folderFd_;
    std::string page_;
    UniqueFd fd_;
    std::string name_;
    bool kept_ = false;
};

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// The lines joined as the line list joins them, without building the whole
// text in memory.
bool WriteLines(int fd, const std::vector<std::string>& lines) {
    constexpr size_t kChunk = 1 << 16;
    std::string pending;
    pending.reserve(kChunk);
    for (const auto& line : lines) {
        if (pending.size() + line.size() + 2 > kChunk) {
            if (!WriteAll(fd, pending)) return false;
            pending.clear();
        }
        if (line.size() + 2 > kChunk) {
            if (!WriteAll(fd, line)) return false;
            pending += "\r\n";
        } else {
            pending += line;
            pending += "\r\n";
        }
    }
    return WriteAll(fd, pending);
}

std::string Failed(const char* what) { return std::string(what) + ": " + ErrorText(errno); }

}  // namespace

std::string ReplaceFile(int folderFd, const std::string& name, int pageFd, const struct stat& page,
                        const std::vector<std::string>& lines, bool noBackup) {
    TempFile temp(folderFd, name);
    if (!temp) return Failed("cannot create the new file");
    if (!WriteLines(temp.Fd(), lines)) return Failed("cannot write the new file");
    struct stat written;
    if (fstat(temp.Fd(), &written) != 0) return Failed("cannot write the new file");
    if ((written.st_uid != page.st_uid || written.st_gid != page.st_gid) &&
        fchown(temp.Fd(), page.st_uid, page.st_gid) != 0)
        return Failed("cannot keep the owner");
    // After the owner: a change of owner clears the set-id bits.
    if (fchmod(temp.Fd(), page.st_mode & 07777) != 0) return Failed("cannot keep the mode");
    if (fsync(temp.Fd()) != 0) return Failed("cannot write the new file");
    std::string tempName;
    if (!temp.Name(tempName)) return Failed("cannot name the new file");

    const std::string backup = name + "_Redlof";
    bool backedUp = false;
    if (!noBackup) {
        backedUp = LinkDescriptor(pageFd, folderFd, backup);
        if (!backedUp && errno != EEXIST) return Failed("cannot make the backup copy");
    }
    auto undoBackup = [&] {
        if (backedUp) unlinkat(folderFd, backup.c_str(), 0);
    };
    if (!backedUp && (page.st_mode & 0222) == 0) return "read-only file, and no new backup copy";

    // The name must still lead to the file that was read and cleaned.
    struct stat now;
    if (fstatat(folderFd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
        now.st_dev != page.st_dev || now.st_ino != page.st_ino) {
        undoBackup();
        return "the file changed while it was cleaned";
    }
    if (renameat(folderFd, tempName.c_str(), folderFd, name.c_str()) != 0) {
        const std::string reason = Failed("cannot put the new file in place");
        undoBackup();
        return reason;
    }
    temp.Kept();
    fsync(folderFd);
    return {};
}
