// Putting the originals of a run back, each through the safe replace.
#include "cli/Restore.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "cli/FileCheck.h"
#include "cli/FileMoves.h"
#include "cli/Journal.h"
#include "cli/Names.h"
#include "cli/Replace.h"
#include "cli/Sha256.h"
#include "cli/Stop.h"
#include "cli/Store.h"
#include "cli/SystemError.h"
#include "cli/Texts.h"

namespace {

// The page being replaced holds what the clean wrote, which the run can
// make again from its original: no copy of it is needed.
class CleanedBytesNeedNoCopy : public Backup {
  public:
    Kept Keep(const Replacement&) override { return {{}, true, {}}; }
};

// The kept original, checked against its record.
UniqueFd OpenKept(int filesFd, const JournalEntry& entry, std::string& reason) {
    UniqueFd kept(
        openat(filesFd, std::to_string(entry.number).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    std::string hash;
    if (!kept) {
        reason = Failure("cannot open the original in the store", errno);
    } else if (!HashFile(kept.Get(), hash)) {
        reason = Failure("cannot read the original in the store", errno);
    } else if (hash != entry.sha256) {
        reason = "the original in the store differs from its record";
    } else {
        return kept;
    }
    return UniqueFd();
}

// The digest of the file `name` of the folder; empty with a reason when it
// cannot be read, and with none when there is no such file.
std::string HashOf(int folderFd, const std::string& name, std::string& reason, struct stat& st) {
    const UniqueFd fd = OpenRegularFile(folderFd, name);
    std::string hash;
    if (!fd) {
        if (errno != ENOENT) reason = Failure("cannot open it", errno);
    } else if (fstat(fd.Get(), &st) != 0 || !HashFile(fd.Get(), hash)) {
        reason = Failure("cannot read it", errno);
    }
    return hash;
}

class Restorer {
  public:
    Restorer(int filesFd, bool dryRun) : filesFd_(filesFd), dryRun_(dryRun) {}

    // Returns why the entry's file could not be put back, or an empty text.
    std::string Restore(const JournalEntry& entry) {
        const UniqueFd folder(
            open(DirName(entry.path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!folder) return Failure("cannot open its folder", errno);
        const std::string name = BaseName(entry.path);
        return entry.action == KeptAction::Cleaned ? PutBackPage(folder.Get(), name, entry)
                                                   : PutBackMoved(folder.Get(), name, entry);
    }

  private:
    std::string PutBackPage(int folderFd, const std::string& name, const JournalEntry& entry) {
        std::string reason;
        struct stat page;
        const std::string now = HashOf(folderFd, name, reason, page);
        if (!reason.empty()) return reason;
        if (now.empty()) return "no longer there, left alone";
        if (now == entry.sha256) return {};  // holds its original already
        if (now != entry.writtenSha256) return "changed since it was cleaned, left alone";
        const UniqueFd kept = OpenKept(filesFd_, entry, reason);
        if (!kept) return reason;
        if (dryRun_) return {};
        const UniqueFd pageFd = OpenRegularFile(folderFd, name);
        if (!pageFd) return Failure("cannot open it", errno);
        struct stat target = page;
        target.st_mode = entry.original.st_mode;
        target.st_uid = entry.original.st_uid;
        target.st_gid = entry.original.st_gid;
        const NewContent content{
            [&](int fd, std::string&) {
                const int error = CopyBytes(kept.Get(), fd);
                const timespec times[2] = {entry.original.st_atim, entry.original.st_mtim};
                errno = error;
                return error == 0 && futimens(fd, times) == 0;
            },
            entry.sha256};
        CleanedBytesNeedNoCopy backup;
        return ReplaceFile(folderFd, name, pageFd.Get(), target, content, backup);
    }

    std::string PutBackMoved(int folderFd, const std::string& name, const JournalEntry& entry) {
        std::string reason;
        struct stat place;
        const std::string there = HashOf(folderFd, name, reason, place);
        if (there == entry.sha256) return {};  // back in its place already, or never moved
        struct stat st;
        if (fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            return "its place is taken, left in the store";
        if (!reason.empty()) return reason;
        const UniqueFd kept = OpenKept(filesFd_, entry, reason);
        if (!kept) return reason;
        if (dryRun_) return {};
        const int error = CopyInto(kept.Get(), entry.original, folderFd, name);
        if (error == EEXIST) return "its place is taken, left in the store";
        return error == 0 ? std::string() : Failure("cannot put it back", error);
    }

    int filesFd_;
    bool dryRun_;
};

}  // namespace

std::string RestoreRun(const Options& options, Output& output) {
    const std::string storePath = options.store.empty() ? DefaultStorePath() : options.store;
    try {
        const StoreRoot root = StoreRoot::Open(storePath, false);
        std::string run = BaseName(options.run);
        if (options.run.empty()) {
            int error = 0;
            const auto runs = root.Runs(error);
            if (error != 0 && error != ENOENT) throw StoreError(Failure(storePath, error));
            if (runs.empty()) throw StoreError("no run in the store " + root.Path());
            run = runs.back();
        }
        const UniqueFd runFd = root.OpenRun(run);
        if (!runFd) throw StoreError(Failure("cannot open the run " + run, errno));
        const UniqueFd journal(
            openat(runFd.Get(), kJournalName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        const UniqueFd files(
            openat(runFd.Get(), kFilesName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!journal || !files)
            throw StoreError(Failure("cannot open the journal of the run " + run, errno));
        int error = 0;
        auto entries = ReadJournal(journal.Get(), error);
        if (error != 0)
            throw StoreError(Failure("cannot read the journal of the run " + run, error));

        // The journal's order is that in which the threads finished; the
        // lines come in the byte order of the paths, the same on every run.
        std::stable_sort(
            entries.begin(), entries.end(),
            [](const JournalEntry& a, const JournalEntry& b) { return a.path < b.path; });
        Restorer restorer(files.Get(), options.dryRun);
        for (const auto& entry : entries) {
            if (StopRequested()) break;  // the files not reached stay in the store
            Result result;
            const std::string reason = restorer.Restore(entry);
            result.lines.push_back({entry.path, -1,
                                    reason.empty() ? FileVerdict::Restored : FileVerdict::Failed,
                                    reason});
            ++(reason.empty() ? result.counts.restored : result.counts.failed);
            output.Write(std::move(result));
        }
    } catch (const StoreError& error) {
        return error.what();
    }
    return {};
}
