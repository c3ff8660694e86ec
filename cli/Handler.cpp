// The outcome of one file, as the window's check and removal decide it.
#include "cli/Handler.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "cli/ArchiveJob.h"
#include "cli/Disinfect.h"
#include "cli/FileCheck.h"
#include "cli/Names.h"
#include "cli/Replace.h"
#include "cli/Texts.h"

namespace {

bool IsRegularFile(int folderFd, const std::string& name) {
    struct stat st;
    return fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
}

// The desktop.ini beside a folder template. Windows finds it whatever the
// letter case of its name; here the exact name wins, else the first match
// in name order. Empty when there is none.
std::string DesktopIniIn(int folderFd) {
    static constexpr const char* kName = "desktop.ini";
    if (IsRegularFile(folderFd, kName)) return kName;
    const int fd = openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fd < 0 ? nullptr : fdopendir(fd);
    if (!dir) {
        if (fd >= 0) close(fd);
        return {};
    }
    std::string found;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (SameTextAscii(name, kName) && (found.empty() || name < found) &&
            IsRegularFile(folderFd, name))
            found = name;
    }
    closedir(dir);
    return found;
}

}  // namespace

Result Handler::Handle(const Job& job, std::span<char> buffer) const {
    Result result;
    if (!job.folder) {
        result.lines.push_back({job.Path(), -1, std::nullopt, job.error});
        result.counts.errors = 1;
        return result;
    }
    if (job.maybeArchive) return HandleArchive(job, options_, backup_, buffer, progress_);
    result.counts.targets = 1;
    // Only a JSON line shows the score; a check's text line needs only the verdict.
    const bool scoreShown = options_.command != Command::Check || options_.json;
    const FileScore score =
        ScoreFile(job.folder->fd.Get(), job.name, job.folder->shortReadEnds,
                  scoreShown ? Scoring::kFull : Scoring::kInfectedOrNot, buffer, progress_);
    if (!score.error.empty()) {
        result.lines.push_back({job.Path(), -1, std::nullopt, score.error});
        result.counts.errors = 1;
        return result;
    }
    if (score.score == 0) {
        // A page changed by its owner since a run was killed while cleaning it.
        if (options_.command == Command::Clean && !options_.dryRun)
            RemoveCleaningLeftover(job.folder->fd.Get(), job.name);
        // Its path is built only for the line that -v shows.
        if (options_.verbose)
            result.lines.push_back({job.Path(), 0, FileVerdict::Clean, {}, false});
        return result;
    }
    progress_.infected.fetch_add(1, std::memory_order_relaxed);
    result.counts.infected = 1;
    if (options_.command == Command::Check) {
        result.lines.push_back({job.Path(), score.score, FileVerdict::Infected, {}});
    } else if (IsFolderTemplateName(job.name)) {
        RemoveTemplate(job, result);
        result.lines.back().score = score.score;
    } else if (IsBackupName(job.name)) {
        // A copy of an infected page is not cleaned but taken out of the tree:
        // it is an original that someone kept, and a web server serves it.
        MoveAway(*job.folder, job.name, job.Path(), result);
        result.lines.back().score = score.score;
    } else {
        const Verdict verdict =
            DisinfectPage(job.folder->fd.Get(), job.name, *backup_, options_.dryRun);
        result.lines.push_back({job.Path(), score.score, verdict.verdict, verdict.reason});
        (verdict.verdict == FileVerdict::Removed ? result.counts.removed : result.counts.failed) =
            1;
    }
    return result;
}

// An infected folder template is not cleaned but moved away, after the
// desktop.ini beside it, whose line comes first. The template is what every
// run looks for, so it stays while its desktop.ini cannot be moved: the next
// run then finds both again.
void Handler::RemoveTemplate(const Job& job, Result& result) const {
    const Folder& folder = *job.folder;
    if (const std::string ini = DesktopIniIn(folder.fd.Get()); !ini.empty()) {
        if (!MoveAway(folder, ini, JoinPath(folder.Path(), ini), result)) {
            result.lines.push_back({job.Path(), -1, FileVerdict::DeleteFailed,
                                    "kept, as the desktop.ini beside it could not be moved"});
            ++result.counts.failed;
            return;
        }
    }
    MoveAway(folder, job.name, job.Path(), result);
}

bool Handler::MoveAway(const Folder& folder, const std::string& name, const std::string& path,
                       Result& result) const {
    std::string reason;
    const bool gone = Dispose(folder, name, reason);
    result.lines.push_back(
        {path, -1, gone ? FileVerdict::Deleted : FileVerdict::DeleteFailed, reason});
    ++(gone ? result.counts.deleted : result.counts.failed);
    return gone;
}

bool Handler::Dispose(const Folder& folder, const std::string& name, std::string& reason) const {
    if (options_.dryRun) return true;
    reason = disposal_->Dispose(folder, name);
    return reason.empty();
}
