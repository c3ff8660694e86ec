// Checking the fixed system locations: the marker value under the
// machine-wide Run key and the two template files.
#pragma once

#include <string_view>

#include "platform/ActivityLog.h"

// True when the marker value is present and holds non-empty text in the Run
// key of the 64-bit or the 32-bit registry view. Raises ERegistryException for
// a marker value of another type than text.
bool RegistryInfected();

// Writes three lines, each pending until its outcome is known: the marker
// value, the folder template, the stationery template. An error ends the check
// with the current line still pending.
void RunSystemCheck(ActivityLog& log, std::string_view windowsDir);
