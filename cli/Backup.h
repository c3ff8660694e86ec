// Where the original of a page goes when its cleaned file takes its place:
// into the store (the default), beside it as NAME_Redlof, or nowhere.
#pragma once

#include <sys/stat.h>

#include <functional>
#include <string>

// The page about to be replaced, and what will be in its place.
struct Replacement {
    int folderFd;
    const std::string& name;
    int pageFd;  // the original, open for reading
    const struct stat& page;
    const std::string& writtenSha256;  // of the bytes written in its place
};

struct Kept {
    std::string reason;          // why the original could not be kept; empty when it could
    bool made = false;           // a copy of the original exists now
    std::function<void()> undo;  // when the page could not be replaced after all
};

// The original could not be kept, for this reason.
inline Kept NotKept(std::string reason) {
    Kept kept;
    kept.reason = std::move(reason);
    return kept;
}

class Backup {
  public:
    virtual ~Backup() = default;
    // Called once the new file is complete and flushed, just before it is
    // renamed over the page. Safe from any thread.
    virtual Kept Keep(const Replacement& page) = 0;
};

// --no-backup: the original is not kept.
class NoBackup : public Backup {
  public:
    Kept Keep(const Replacement&) override { return {}; }
};

// --backup-beside, the window's layout: the original gets a second name, its
// name followed by "_Redlof"; a name already taken means no new copy, the old
// one stays.
class BesideBackup : public Backup {
  public:
    Kept Keep(const Replacement& page) override;
};
