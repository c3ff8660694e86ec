// One clean's run in the store: keeps the original of each page before its
// cleaned file takes its place, and takes the files that leave the tree
// (folder templates, desktop.ini, NAME_Redlof), each with its journal line
// written and flushed first. The run's folder is made at its first file, so
// a clean that changes nothing leaves nothing in the store.
#pragma once

#include <mutex>
#include <string>

#include "cli/Backup.h"
#include "cli/Disposal.h"
#include "cli/Journal.h"
#include "cli/Store.h"

class StoreRun : public Backup, public Disposal {
  public:
    explicit StoreRun(const StoreRoot& root) : root_(root) {}

    // The original, by a second name when the store is on the page's file
    // system (cheap and atomic), else as a flushed copy with its attributes.
    Kept Keep(const Replacement& page) override;
    // Moves the file into the run; nothing is ever overwritten.
    std::string Dispose(const Folder& folder, const std::string& name) override;

  private:
    // With the mutex held: the run's folders and journal, made at first use.
    std::string Ready();
    // With the mutex held: the next file number, and the journal line for it.
    std::string Record(JournalEntry& entry);
    void Undo(long long number);

    const StoreRoot& root_;
    std::mutex mutex_;
    UniqueFd files_;
    UniqueFd journal_;
    long long lastNumber_ = 0;
    std::string broken_;  // set when the journal failed: no change without its line
};
