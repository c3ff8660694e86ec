// Cleaning the fixed system locations: the marker value under the
// machine-wide Run key and the two template files.
#pragma once

#include <string_view>

#include "platform/ActivityLog.h"

// Deletes the marker value from each registry view that holds it (unless the
// file it names exists and is clean), then cleans both templates in place;
// one line per step.
void RunSystemRemoval(ActivityLog& log, std::string_view windowsDir, bool notBackup);
