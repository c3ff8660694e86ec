// Keeping originals in a run of the store.
#include "cli/StoreRun.h"

#include <fcntl.h>
#include <unistd.h>

#include "cli/FileMoves.h"
#include "cli/Names.h"
#include "cli/Places.h"
#include "cli/Sha256.h"
#include "cli/SystemError.h"

// Once broken_ is set, every later call returns that same message, so no change happens without a
// journal line. An open journal means the run already exists; otherwise the run is made now, at
// the first file kept.
std::string StoreRun::Ready() {
    if (!broken_.empty()) return broken_;
    if (journal_) return {};
    UniqueFd journal, files;
    if (const int error = root_.NewRun(journal, files)) {
        broken_ = Failure("cannot make a run in the store " + root_.Path(), error);
        return broken_;
    }
    // The members are set only after NewRun succeeded, so a failed attempt leaves journal_ empty.
    files_ = std::move(files);
    journal_ = std::move(journal);
    return {};
}

// A failed write marks the whole run broken, which stops every later Keep and Dispose through
// Ready.
std::string StoreRun::Record(JournalEntry& entry) {
    if (const int error = AppendEntry(journal_.Get(), entry)) {
        broken_ = Failure("cannot write the store's journal", error);
        return broken_;
    }
    return {};
}

// Runs through the callback returned by Keep; the kept file goes first, and the undone line is
// only written while the journal still works.
void StoreRun::Undo(long long number) {
    std::lock_guard lock(mutex_);
    unlinkat(files_.Get(), std::to_string(number).c_str(), 0);
    JournalEntry undone;
    undone.number = number;
    undone.undone = true;
    if (broken_.empty()) Record(undone);
}

// The path and hash are worked out before the lock, so slow reads do not hold up other threads;
// numbers are taken under it, so the first file kept is "1", then "2", each unique.
Kept StoreRun::Keep(const Replacement& page) {
    const std::string folder = AbsoluteFolderPath(page.folderFd);
    if (folder.empty()) return NotKept("cannot tell the page's absolute path");
    JournalEntry entry;
    entry.action = KeptAction::Cleaned;
    entry.path = JoinPath(folder, page.name);
    entry.writtenSha256 = page.writtenSha256;
    entry.original = page.page;
    if (!HashFile(page.pageFd, entry.sha256))
        return NotKept(Failure("cannot read the page", errno));

    std::lock_guard lock(mutex_);
    if (std::string reason = Ready(); !reason.empty()) return NotKept(reason);
    entry.number = ++lastNumber_;
    const std::string kept = std::to_string(entry.number);
    int error = LinkDescriptor(page.pageFd, files_.Get(), kept);
    // EXDEV (store on another file system) or EPERM falls back to a flushed copy; after a link,
    // only the files folder needs flushing.
    if (error == EXDEV || error == EPERM)
        error = CopyInto(page.pageFd, page.page, files_.Get(), kept);
    else if (error == 0 && fsync(files_.Get()) != 0)
        error = errno;
    if (error != 0) return NotKept(Failure("cannot keep the original in the store", error));
    // Without its journal line the kept file could not be restored, so it is removed again.
    if (std::string reason = Record(entry); !reason.empty()) {
        unlinkat(files_.Get(), kept.c_str(), 0);
        return NotKept(reason);
    }
    const long long number = entry.number;
    // The undo callback captures this, so the StoreRun must outlive it.
    return {{}, true, [this, number] { Undo(number); }};
}

std::string StoreRun::Dispose(const Folder& folder, const std::string& name) {
    // Stat and hash come from this one descriptor, so they describe the same file even if the name
    // is changed meanwhile.
    const UniqueFd fd(openat(folder.fd.Get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd) return Failure("cannot open the file", errno);
    JournalEntry entry;
    entry.action = KeptAction::Moved;
    if (fstat(fd.Get(), &entry.original) != 0) return Failure("cannot open the file", errno);
    if (!S_ISREG(entry.original.st_mode)) return "not a regular file";
    if (!HashFile(fd.Get(), entry.sha256)) return Failure("cannot read the file", errno);
    const std::string absolute = AbsoluteFolderPath(folder.fd.Get());
    if (absolute.empty()) return "cannot tell the file's absolute path";
    entry.path = JoinPath(absolute, name);

    std::lock_guard lock(mutex_);
    if (std::string reason = Ready(); !reason.empty()) return reason;
    entry.number = ++lastNumber_;
    // The name must still lead to the file that was read.
    struct stat now;
    if (fstatat(folder.fd.Get(), name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
        now.st_dev != entry.original.st_dev || now.st_ino != entry.original.st_ino)
        return "the file changed while it was moved";
    // The line first: a kill after it leaves the file in its place or in the
    // store, both of which restore understands.
    if (std::string reason = Record(entry); !reason.empty()) return reason;
    // Set by MoveNoReplace when the rename happened, even if a later flush failed.
    bool moved = false;
    const int error =
        MoveNoReplace(folder.fd.Get(), name, files_.Get(), std::to_string(entry.number), moved);
    if (error == 0) return {};
    // Its line stays, so that restore brings it back.
    if (moved) return Failure("moved into the store, but cannot flush it", error);
    // The move did not happen, so an undone line cancels the one written above; a failure here is
    // not reported but still marks the run broken.
    JournalEntry undone;
    undone.number = entry.number;
    undone.undone = true;
    Record(undone);
    return Failure("cannot move the file into the store", error);
}
