// Where infected folder templates, their desktop.ini and the NAME_Redlof
// copies go: into the store (StoreRun.h) or, when asked for, the desktop's trash.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cli/Job.h"

class Disposal {
  public:
    virtual ~Disposal() = default;
    // Moves the file `name` of the folder away. Returns why it could not, or
    // an empty text. Nothing is ever overwritten. Safe from any thread.
    virtual std::string Dispose(const Folder& folder, const std::string& name) = 0;
};

// The freedesktop.org trash of the effective user: the home trash for files
// on its file system, the trash at the top of another file system for files
// there. A trash folder must be a real folder of the user, never a link, and
// is never made inside one of the `trees` being walked: a file whose top
// trash would be there goes to the home trash, and fails when that is there too.
std::unique_ptr<Disposal> MakeTrash(std::vector<std::string> trees);
