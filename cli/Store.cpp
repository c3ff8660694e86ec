// Opening the store and its runs.
#include "cli/Store.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

#include "cli/FileMoves.h"
#include "cli/Names.h"
#include "cli/Places.h"
#include "cli/SystemError.h"

namespace {

// Only the owner may enter or change the folders made for the store and its runs, so a store made
// here passes the write check in Open.
constexpr mode_t kFolderMode = 0700;
// O_NOFOLLOW makes the open fail when "runs", a run or its files folder has been replaced by a
// link, instead of reaching somewhere else.
constexpr int kRunFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool OwnedByUsOrRoot(const struct stat& st) { return st.st_uid == geteuid() || st.st_uid == 0; }

// Second-precision UTC time plus the process id, e.g. "20261216T031700Z-4242"; attempt 2 gives
// "20261216T031700Z-4242-2". The time is read again on each call, so a later attempt may carry a
// later stamp. The fixed-width stamp makes runs from earlier seconds sort first.
std::string RunName(int attempt) {
    const time_t now = time(nullptr);
    struct tm utc;
    gmtime_r(&now, &utc);
    char stamp[32];
    strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    std::string name = std::string(stamp) + "-" + std::to_string(getpid());
    if (attempt > 1) {
        name += '-';
        name += std::to_string(attempt);
    }
    return name;
}

}  // namespace

std::string DefaultStorePath() {
    if (geteuid() == 0) return "/var/lib/quellspur";
    return JoinPath(XdgFolder("XDG_STATE_HOME", ".local/state"), "quellspur");
}

StoreRoot StoreRoot::Open(const std::string& path, bool create) {
    auto refuse = [&](const std::string& why) {
        return StoreError("cannot use " + path + " as the store: " + why);
    };
    // open() below follows a link, so the link itself is checked first; a link owned by us or root
    // is followed, and its target then faces the same checks.
    struct stat link;
    if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) && !OwnedByUsOrRoot(link))
        throw refuse("a link that belongs to another user");
    int error = 0;
    UniqueFd fd;
    if (create) {
        fd = OpenFolders(AT_FDCWD, path, kFolderMode, true, error);
    } else {
        fd.Reset(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        // errno is saved at once, before fstat or anything else can overwrite it.
        error = errno;
    }
    struct stat st;
    if (!fd) throw refuse(ErrorText(error));
    if (fstat(fd.Get(), &st) != 0) throw refuse(ErrorText(errno));
    if (!OwnedByUsOrRoot(st)) throw refuse("it belongs to another user");
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) throw refuse("others may write into it");
    // When the absolute path cannot be told, the path as given is kept for messages.
    std::string absolute = AbsoluteFolderPath(fd.Get());
    return StoreRoot(std::move(fd), st, absolute.empty() ? path : absolute);
}

// The run is built under "." plus its name, which Runs skips, and only renamed to a visible name
// once its journal and files folder exist and are flushed. On an error the number is returned and
// the hidden folder stays.
int StoreRoot::NewRun(UniqueFd& journal, UniqueFd& files) const {
    int error = 0;
    const UniqueFd runs = OpenFolders(fd_.Get(), "runs", kFolderMode, false, error);
    if (!runs) return error;
    std::string hidden = ".";
    hidden += RunName(1);
    // Fails with EEXIST when the same process already made a run within the same second.
    if (mkdirat(runs.Get(), hidden.c_str(), kFolderMode) != 0) return errno;
    const UniqueFd run(openat(runs.Get(), hidden.c_str(), kRunFolderFlags));
    if (!run || mkdirat(run.Get(), kFilesName, kFolderMode) != 0) return errno;
    files.Reset(openat(run.Get(), kFilesName, kRunFolderFlags));
    if (!files) return errno;
    journal.Reset(openat(run.Get(), kJournalName,
                         O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600));
    // Flushing the run folder makes its journal and files entries durable before the rename can
    // make the run visible.
    if (!journal || fsync(run.Get()) != 0) return errno;
    // Each EEXIST tries the next suffix; after 999 taken names EEXIST itself is returned.
    for (int attempt = 1; attempt < 1000; ++attempt) {
        error = RenameNoReplace(runs.Get(), hidden, runs.Get(), RunName(attempt));
        if (error != EEXIST) break;
    }
    // The rename is only durable once the runs folder is flushed.
    if (error == 0 && fsync(runs.Get()) != 0) error = errno;
    return error;
}

// On failure `error` is set and the list is empty; on success `error` is left untouched.
std::vector<std::string> StoreRoot::Runs(int& error) const {
    std::vector<std::string> names;
    const int fd = openat(fd_.Get(), "runs", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // fdopendir takes over the descriptor, so only when it fails is fd closed here; closedir
    // closes it otherwise.
    DIR* dir = fd < 0 ? nullptr : fdopendir(fd);
    if (!dir) {
        error = errno;
        if (fd >= 0) close(fd);
        return names;
    }
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // Drops ".", ".." and runs still being made.
        if (!name.starts_with('.')) names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

UniqueFd StoreRoot::OpenRun(const std::string& name) const {
    // A name with a slash, an empty name or a hidden one could reach outside the runs folder or a
    // half-made run; errno is set so the caller reports it as missing.
    if (name.empty() || name.starts_with('.') || name.find('/') != std::string::npos) {
        errno = ENOENT;
        return UniqueFd();
    }
    const UniqueFd runs(openat(fd_.Get(), "runs", kRunFolderFlags));
    if (!runs) return UniqueFd();
    return UniqueFd(openat(runs.Get(), name.c_str(), kRunFolderFlags));
}
