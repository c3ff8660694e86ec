// The store: where clean keeps the originals of what it changes or moves,
// outside the trees it cleans, and where restore finds them again.
//
//   ROOT/runs/20261216T031700Z-4242/journal    one line per original (Journal.h)
//   ROOT/runs/20261216T031700Z-4242/files/1    the originals, numbered
//
// Everything in it is made 0700 and opened without following links.
#pragma once

#include <sys/stat.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "cli/Fd.h"

// A store that cannot be used; the message names it and says why.
class StoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// /var/lib/quellspur for root, ${XDG_STATE_HOME:-~/.local/state}/quellspur
// of the effective user for everyone else.
std::string DefaultStorePath();

class StoreRoot {
  public:
    // Opens the store's folder, creating it and the folders above it when
    // missing and `create` is set. A store that is a link owned by someone
    // else, that belongs to someone else or that others may write is
    // refused, as anyone who may change it could change what restore puts back.
    static StoreRoot Open(const std::string& path, bool create);

    int Fd() const { return fd_.Get(); }
    const struct stat& Stat() const { return stat_; }
    const std::string& Path() const { return path_; }

    // Makes a new run with its empty journal and files folder, named by the
    // time and the process id ("-2", "-3", ... appended when taken). It is
    // made under a hidden name and renamed when complete, so a run is never
    // found half made. Returns 0 or the error number.
    int NewRun(UniqueFd& journal, UniqueFd& files) const;
    // The names of the runs, oldest first (hidden names are not runs).
    std::vector<std::string> Runs(int& error) const;
    // Opens a run's folder by its name.
    UniqueFd OpenRun(const std::string& name) const;

  private:
    StoreRoot(UniqueFd fd, const struct stat& st, std::string path)
        : fd_(std::move(fd)), stat_(st), path_(std::move(path)) {}

    UniqueFd fd_;
    struct stat stat_;
    std::string path_;
};

// The names inside a run's folder.
inline constexpr const char* kJournalName = "journal";
inline constexpr const char* kFilesName = "files";
