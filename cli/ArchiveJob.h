// A file of the walk that is not a target by its name: when its contents
// are an archive, its members are checked and, for clean, the archive is
// written again with them cleaned, its original kept as a page's is.
#pragma once

#include <span>

#include "cli/Backup.h"
#include "cli/Job.h"
#include "cli/Options.h"
#include "cli/Progress.h"
#include "cli/Result.h"

// No lines and no counts for a file that is no archive.
Result HandleArchive(const Job& job, const Options& options, Backup* backup, std::span<char> buffer,
                     Progress& progress);
