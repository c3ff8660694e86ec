// Where infected folder templates and their desktop.ini go: the desktop's
// trash, from which the user can restore them, or a quarantine folder.
#pragma once

#include <sys/stat.h>

#include <memory>
#include <string>

#include "cli/Job.h"

class Disposal {
  public:
    virtual ~Disposal() = default;
    // Moves the file `name` of the folder away. Returns why it could not, or
    // an empty text. Nothing is ever overwritten. Safe from any thread.
    virtual std::string Dispose(const Folder& folder, const std::string& name) = 0;
};

// The freedesktop.org trash: the home trash for files on its file system,
// the trash at the top of another file system for files there.
std::unique_ptr<Disposal> MakeTrash();

// A folder that receives each file under its absolute path (/srv/www/a/FOLDER.HTT
// becomes DIR/srv/www/a/FOLDER.HTT), with ".1", ".2", ... appended when the
// name is taken. Created when missing; `st` receives its status so that the
// walk can leave it out. Throws std::runtime_error when it cannot be used.
std::unique_ptr<Disposal> MakeQuarantine(const std::string& folder, struct stat& st);
