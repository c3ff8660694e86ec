// The lines of an archive: one per target member, with the window's words,
// and for a clean that rewrote it, one for the archive itself.
#include "cli/ArchiveJob.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>

#include "cli/ArchiveRewrite.h"
#include "cli/ArchiveScan.h"
#include "cli/FileCheck.h"
#include "cli/Names.h"
#include "cli/Replace.h"
#include "cli/SystemError.h"

namespace {

// The member's folder inside the archive, "" for its top.
std::string MemberFolder(const std::string& member) {
    const size_t slash = member.rfind('/');
    return slash == std::string::npos ? "" : member.substr(0, slash);
}

class ArchiveLines {
  public:
    ArchiveLines(const Job& job, const ArchiveScan& scan) : path_(job.Path()), scan_(scan) {}

    // The lines of check, and of a clean that changes nothing.
    Result Checked(Progress& progress) {
        for (const auto& finding : scan_.findings) {
            if (!finding.error.empty()) {
                Error(finding);
                continue;
            }
            ++result_.counts.targets;
            FileVerdict verdict = FileVerdict::Clean;
            if (finding.score > 0) {
                ++result_.counts.infected;
                progress.infected.fetch_add(1, std::memory_order_relaxed);
                verdict = FileVerdict::Infected;
            }
            Add(finding.top, finding.member, finding.score, verdict, finding.note,
                finding.score > 0 || !finding.note.empty());
        }
        return std::move(result_);
    }

    // The lines of a clean: each infected member with what became of it,
    // and the archive with the outcome of its rewrite (`failure` empty: done).
    Result Cleaned(const std::vector<MemberOutcome>& outcomes, const std::string& failure,
                   Progress& progress) {
        gathering_ = true;
        for (const auto& finding : scan_.findings) {
            if (!finding.error.empty()) {
                Error(finding);
                continue;
            }
            ++result_.counts.targets;
            if (finding.score == 0) {
                Add(finding.top, finding.member, 0, FileVerdict::Clean, finding.note,
                    !finding.note.empty());
                continue;
            }
            ++result_.counts.infected;
            progress.infected.fetch_add(1, std::memory_order_relaxed);
            const auto outcome =
                std::find_if(outcomes.begin(), outcomes.end(),
                             [&](const MemberOutcome& o) { return o.index == finding.index; });
            // A member whose cleaning failed says why, whatever became of the archive.
            const bool own = outcome != outcomes.end() &&
                             (failure.empty() || outcome->verdict == FileVerdict::Failed);
            if (finding.level > 1 || !own) {
                ++result_.counts.failed;
                Add(finding.top, finding.member, finding.score, FileVerdict::Failed,
                    finding.level > 1 ? "inside an archive within the archive, which is not "
                                        "written again"
                                      : "kept, as the archive was not written again");
                continue;
            }
            Counted(outcome->verdict);
            Add(finding.top, finding.member, finding.score, outcome->verdict,
                outcome->reason.empty() ? finding.note : outcome->reason);
        }
        // The desktop.ini left out beside a template is no target of its own.
        if (failure.empty())
            for (const auto& outcome : outcomes)
                if (std::none_of(scan_.findings.begin(), scan_.findings.end(),
                                 [&](const ArchiveFinding& f) {
                                     return f.level == 1 && f.index == outcome.index;
                                 })) {
                    Counted(outcome.verdict);
                    Add(outcome.index, outcome.member, -1, outcome.verdict, {});
                }
        std::stable_sort(lines_.begin(), lines_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [top, line] : lines_) result_.lines.push_back(std::move(line));
        result_.lines.push_back(
            {path_, -1, failure.empty() ? FileVerdict::Removed : FileVerdict::Failed, failure});
        return std::move(result_);
    }

  private:
    void Error(const ArchiveFinding& finding) {
        ++result_.counts.errors;
        Add(finding.top, finding.member, -1, std::nullopt, finding.error);
    }

    void Counted(FileVerdict verdict) {
        if (verdict == FileVerdict::Removed)
            ++result_.counts.removed;
        else if (verdict == FileVerdict::Deleted)
            ++result_.counts.deleted;
        else
            ++result_.counts.failed;
    }

    void Add(long long top, const std::string& member, int score,
             std::optional<FileVerdict> verdict, std::string reason, bool always = true) {
        OutputLine line{path_, score, verdict, std::move(reason), always, member};
        if (gathering_)
            lines_.emplace_back(top, std::move(line));
        else
            result_.lines.push_back(std::move(line));
    }

    std::string path_;
    const ArchiveScan& scan_;
    Result result_;
    // A clean's lines are gathered, to be put in the archive's order with
    // those of the members its rewrite left out.
    bool gathering_ = false;
    std::vector<std::pair<long long, OutputLine>> lines_;
};

// What the rewrite does with each infected member of the archive itself.
RewritePlan Plan(const ArchiveScan& scan) {
    RewritePlan plan{scan.format, scan.formatName, scan.filters, {}, {}};
    for (const auto& finding : scan.findings) {
        if (!finding.error.empty() || finding.score == 0 || finding.level > 1) continue;
        const std::string name = BaseName(finding.member);
        if (IsFolderTemplateName(name)) plan.templateFolders.insert(MemberFolder(finding.member));
        plan.actions[finding.index] = IsFolderTemplateName(name) || IsBackupName(name)
                                          ? MemberAction::Leave
                                          : MemberAction::Clean;
    }
    return plan;
}

// Why the archive is not written again, or an empty text.
std::string NotRewritten(const ArchiveScan& scan, const RewritePlan& plan) {
    for (const auto& finding : scan.findings)
        if (!finding.error.empty()) return "not written again, as it could not be read whole";
    if (plan.actions.empty())
        return "not written again: its infected members are in archives within it";
    return CannotWrite(plan);
}

bool Changed(const std::vector<MemberOutcome>& outcomes) {
    return std::any_of(outcomes.begin(), outcomes.end(),
                       [](const MemberOutcome& o) { return o.verdict != FileVerdict::Failed; });
}

// Writes the archive again beside it and puts it in its place; in a dry run,
// into memory only, to tell what a clean would do.
std::string Rewrite(const Job& job, int fd, const RewritePlan& plan, const Options& options,
                    Backup& backup, std::vector<MemberOutcome>& outcomes) {
    if (options.dryRun) {
        const UniqueFd memory(memfd_create("quellspur-archive", MFD_CLOEXEC));
        if (!memory) return "cannot make a file in memory: " + ErrorText(errno);
        return RewriteArchive(fd, memory.Get(), plan, outcomes);
    }
    struct stat st;
    if (fstat(fd, &st) != 0) return "cannot open: " + ErrorText(errno);
    const NewContent content{[&](int newFd, std::string& failure) {
                                 failure = RewriteArchive(fd, newFd, plan, outcomes);
                                 if (failure.empty() && !Changed(outcomes))
                                     failure =
                                         "left as it was: none of its infected members "
                                         "could be cleaned";
                                 return failure.empty();
                             },
                             {},
                             true};
    return ReplaceFile(job.folder->fd.Get(), job.name, fd, st, content, backup);
}

}  // namespace

Result HandleArchive(const Job& job, const Options& options, Backup* backup, std::span<char> buffer,
                     Progress& progress) {
    const int folderFd = job.folder->fd.Get();
    // Most files looked at here are no archives: the look costs no status call.
    const UniqueFd fd = OpenListedFile(folderFd, job.name);
    // A file that cannot be opened or read may be anything: only archives have lines.
    if (!fd || !FileLooksLikeArchive(fd.Get())) return {};
    const ArchiveScan scan = ScanArchive(fd.Get(), options, buffer, progress);
    const bool infected = std::any_of(scan.findings.begin(), scan.findings.end(),
                                      [](const auto& f) { return f.error.empty() && f.score > 0; });
    ArchiveLines lines(job, scan);
    if (options.command == Command::Check || !infected) {
        // An archive no longer infected since a killed run was cleaning it.
        if (options.command == Command::Clean && !options.dryRun)
            RemoveCleaningLeftover(folderFd, job.name, true);
        return lines.Checked(progress);
    }
    const RewritePlan plan = Plan(scan);
    std::vector<MemberOutcome> outcomes;
    std::string failure = NotRewritten(scan, plan);
    if (failure.empty()) failure = Rewrite(job, fd.Get(), plan, options, *backup, outcomes);
    return lines.Cleaned(outcomes, failure, progress);
}
