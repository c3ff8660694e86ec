// quellspur restore: puts the files of a clean's run back from the store.
#pragma once

#include <string>

#include "cli/Options.h"
#include "cli/Output.h"

// Restores the run named in the options, the latest by default, writing a
// line for each file. A page gets its original back only while it holds
// exactly what the clean wrote; a file that left the tree returns only to a
// free place. Returns why the store or the run cannot be read, or an empty text.
std::string RestoreRun(const Options& options, Output& output);
