// The walk: lists the target files of the paths given, depth-first, the
// entries of each folder sorted by name (byte order), so that the order does
// not depend on the file system or on timing. Symbolic links inside the trees
// are never followed; paths given on the command line are taken as given.
// Any depth fits any descriptor limit, and memory grows with the depth only.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "cli/Job.h"
#include "cli/Progress.h"

struct WalkRules {
    bool skipSmall = false;  // files of 10240 bytes or less inside folders are not targets
    // Every other regular file is handed out too, to be opened when it is an archive.
    bool archives = false;
    // A folder never entered (the quarantine folder), by device and inode.
    bool hasExcluded = false;
    dev_t excludedDevice = 0;
    ino_t excludedInode = 0;
    // Folders open at once, by the walk and by the jobs it gave out together:
    // the walk waits for jobs to finish rather than open more.
    size_t openFolders = 64;
};

// Calls `take` with every target file and every error, in the walk's order.
void Walk(const std::vector<std::string>& paths, const WalkRules& rules, Progress& progress,
          const std::function<void(Job)>& take);
