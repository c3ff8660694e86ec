// One unit of work of the walk: a target file in an open folder, or an error
// that the walk met, which keeps its place in the output's order.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "cli/Fd.h"
#include "cli/PathNode.h"

// An open folder. Files are opened relative to it, never through their whole
// path, so a folder swapped for a link after the walk saw it leads nowhere.
// The jobs of one folder share it, and its descriptor closes with the last.
struct Folder {
    UniqueFd fd;
    std::shared_ptr<const PathNode> place;  // its printed path
    dev_t device = 0;
    ino_t inode = 0;
    // On a local disk file system a short read of a regular file is its end;
    // network and user-space file systems may return less before the end.
    bool shortReadEnds = false;

    // As printed: built from the path given on the command line.
    std::string Path() const { return PathOf(*place); }
};

struct Job {
    std::shared_ptr<const Folder> folder;   // null for an error of the walk
    std::string name;                       // the file's name in the folder
    std::shared_ptr<const PathNode> shown;  // its printed path
    std::string error;                      // set for an error of the walk
    // Not a target by its name: checked only when its contents are an archive.
    bool maybeArchive = false;

    std::string Path() const { return PathOf(*shown); }
};
