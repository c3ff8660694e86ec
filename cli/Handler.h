// Handling one job of the walk: the infection test and, for clean, the
// cleaning of the file, with the lines and counts the window would give.
#pragma once

#include <span>

#include "cli/Backup.h"
#include "cli/Disposal.h"
#include "cli/Job.h"
#include "cli/Options.h"
#include "cli/Progress.h"
#include "cli/Result.h"

class Handler {
  public:
    // `backup` keeps the originals of cleaned pages, `disposal` takes infected
    // folder templates and NAME_Redlof copies; both unused by check.
    Handler(const Options& options, Backup* backup, Disposal* disposal, Progress& progress)
        : options_(options), backup_(backup), disposal_(disposal), progress_(progress) {}

    // Handles the job with the thread's read buffer.
    Result Handle(const Job& job, std::span<char> buffer) const;

  private:
    void RemoveTemplate(const Job& job, Result& result) const;
    // Moves a file out of the tree, with its line; true when it is gone.
    bool MoveAway(const Folder& folder, const std::string& name, const std::string& path,
                  Result& result) const;
    // Disposes of the file; true when it is gone (or would be, in a dry run).
    bool Dispose(const Folder& folder, const std::string& name, std::string& reason) const;

    const Options& options_;
    Backup* backup_;
    Disposal* disposal_;
    Progress& progress_;
};
