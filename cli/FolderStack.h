// The folders from a path given on the command line down to the folder that
// the walk is in, as fts keeps them: any depth fits any descriptor limit.
// Only a few keep their descriptor: the top, the deepest, and some between,
// spaced wider the farther up they are. A folder closed is opened again when
// the walk comes back to it, name by name from the nearest open folder above
// it, and must then be the same folder (device and inode) as when it was
// first opened: a folder renamed or swapped for a link is reported, never
// followed.
#pragma once

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "cli/Descriptors.h"
#include "cli/Job.h"

// Opens the folder `name` relative to `at`, printed as `place`, counted
// against the budget (waiting for room). A link is followed only when asked.
// `above`, when given, is the open folder `at` refers to: on the same device
// the new folder shares its file system's kind, which is not asked again.
// Null on failure, with the error number in `error`; `st` receives its status.
std::shared_ptr<const Folder> OpenFolder(FolderBudget& budget, int at, const std::string& name,
                                         std::shared_ptr<const PathNode> place, bool followLink,
                                         const Folder* above, struct stat& st, int& error);

class FolderStack {
  public:
    // Keeps at most `held` descriptors itself (at least 3); the jobs may hold more.
    FolderStack(std::shared_ptr<FolderBudget> budget, size_t held);

    struct Failure {
        size_t level = 0;  // the first folder that could not be opened again
        std::shared_ptr<const PathNode> place;
        std::string error;
    };

    // Puts a folder below the deepest, or the first of an empty stack.
    void Push(std::shared_ptr<const Folder> folder);
    void Pop();
    // Drops every folder from `level` down.
    void Truncate(size_t level);
    size_t Size() const { return levels_.size(); }

    // The deepest folder, opened again when it was closed. Null when that
    // fails, with the failure: the folders from its level down are lost.
    std::shared_ptr<const Folder> Deepest(Failure& failure);

  private:
    struct Level {
        std::shared_ptr<const PathNode> place;
        dev_t device = 0;
        ino_t inode = 0;
        std::shared_ptr<const Folder> held;  // null when closed by the stack
        std::weak_ptr<const Folder> last;    // may still be open for a job
    };

    void Hold(size_t level, std::shared_ptr<const Folder> folder);
    std::shared_ptr<const Folder> Reopen(size_t level, Failure& failure);

    std::shared_ptr<FolderBudget> budget_;
    size_t heldMax_;
    std::vector<Level> levels_;
    std::vector<size_t> held_;  // the levels that hold their descriptor, from the top down
};
