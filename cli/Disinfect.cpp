// Cleaning one page: load its lines, remove the virus's layout, replace it.
#include "cli/Disinfect.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <mutex>

#include "cli/FileCheck.h"
#include "cli/Replace.h"
#include "cli/SystemError.h"
#include "engine/Infection.h"
#include "engine/Rules.h"
#include "engine/VirusCode.h"

namespace {

// Pages above this size are cleaned one at a time, so that the memory of all
// threads together stays near one large page plus a small one per thread.
constexpr off_t kLargePage = 4 << 20;
std::mutex largePages;
constexpr long long kLineCost = 40;  // the bytes a line takes in the line list besides its text

// The text of the file: its bytes up to the first NUL, where the line list
// ends it. False when it cannot be read or grows beyond the limit.
bool ReadText(int fd, std::string& text, std::string& reason) {
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            reason = "cannot read: " + ErrorText(errno);
            return false;
        }
        const std::string_view bytes(buffer, static_cast<size_t>(got));
        const size_t nul = bytes.find('\0');
        text.append(bytes.substr(0, nul));
        if (static_cast<long long>(text.size()) > kMaxCleanSize) {
            reason = "too large to clean (over 256 MiB of text)";
            return false;
        }
        if (got == 0 || nul != std::string_view::npos) return true;
    }
}

// A page with other names (hard links) is cleaned under its own name only:
// the others keep the infected file. Its backup beside it, left by a run
// that was stopped, is not one of them.
std::string OtherNamesNote(int folderFd, const std::string& name, const struct stat& page) {
    nlink_t others = page.st_nlink - 1;
    struct stat backup;
    if (others > 0 &&
        fstatat(folderFd, (name + std::string(kBackupSuffix)).c_str(), &backup,
                AT_SYMLINK_NOFOLLOW) == 0 &&
        backup.st_dev == page.st_dev && backup.st_ino == page.st_ino)
        --others;
    if (others == 0) return {};
    if (others == 1) return "its other name (a hard link) stays as it was, still infected";
    return "its " + std::to_string(others) +
           " other names (hard links) stay as they were, still infected";
}

}  // namespace

Verdict CleanText(std::string& text, TStringList& lines) {
    if (InfectionScore(text) == 0) return {FileVerdict::NotInfected, {}};
    // Each line costs a string of its own: many short lines weigh more than their bytes.
    const auto breaks =
        std::count_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; });
    if (static_cast<long long>(text.size()) + kLineCost * breaks > kMaxCleanSize)
        return {FileVerdict::Failed, "too many lines to clean (" + std::to_string(breaks) + ")"};
    lines.SetText(text);
    std::string().swap(text);
    if (!RemoveVirusLayout(lines))
        return {FileVerdict::Failed, "not in a layout that can be cleaned"};
    return {FileVerdict::Removed, {}};
}

Verdict DisinfectPage(int folderFd, const std::string& name, Backup& backup, bool dryRun) {
    const UniqueFd fd = OpenRegularFile(folderFd, name);
    if (!fd) {
        if (errno == ENOENT || errno == EISDIR) return {FileVerdict::NotFound, {}};
        return {FileVerdict::Failed, "cannot open: " + ErrorText(errno)};
    }
    struct stat st;
    if (fstat(fd.Get(), &st) != 0) return {FileVerdict::Failed, "cannot open: " + ErrorText(errno)};
    if (st.st_size > kMaxCleanSize)
        return {FileVerdict::Failed, "too large to clean (" + std::to_string(st.st_size) +
                                         " bytes, the limit is 256 MiB)"};
    std::unique_lock large(largePages, std::defer_lock);
    if (st.st_size > kLargePage) large.lock();

    std::string text;
    std::string reason;
    if (!ReadText(fd.Get(), text, reason)) return {FileVerdict::Failed, reason};
    TStringList lines;
    if (Verdict verdict = CleanText(text, lines); verdict.verdict != FileVerdict::Removed)
        return verdict;
    // Before the backup, which is one more name.
    std::string note = OtherNamesNote(folderFd, name, st);
    if (!dryRun) {
        reason = ReplaceFile(folderFd, name, fd.Get(), st, LinesContent(lines.Lines()), backup);
        if (!reason.empty()) return {FileVerdict::Failed, reason};
    }
    return {FileVerdict::Removed, std::move(note)};
}
