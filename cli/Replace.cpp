// Replacing a page through a flushed file beside it and one rename.
#include "cli/Replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <random>
#include <string_view>

#include "cli/Fd.h"
#include "cli/FileMoves.h"
#include "cli/Names.h"
#include "cli/Sha256.h"
#include "cli/SystemError.h"

namespace {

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
            const int error = LinkDescriptor(fd_.Get(), folderFd_, candidate);
            if (error == 0) {
                name_ = std::move(candidate);
            } else if (error != EEXIST) {
                errno = error;
                return false;
            }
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
    return {[&lines](int fd) { return WriteLines(fd, lines); }, hash.Hex()};
}

std::string ReplaceFile(int folderFd, const std::string& name, int pageFd, const struct stat& page,
                        const NewContent& content, Backup& backup) {
    TempFile temp(folderFd, name);
    if (!temp) return Failed("cannot create the new file");
    if (!content.write(temp.Fd())) return Failed("cannot write the new file");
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

    const Kept kept = backup.Keep({folderFd, name, pageFd, page, content.sha256});
    if (!kept.reason.empty()) return kept.reason;
    auto undoBackup = [&] {
        if (kept.undo) kept.undo();
    };
    if (!kept.made && (page.st_mode & 0222) == 0) return "read-only file, and no new backup copy";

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
