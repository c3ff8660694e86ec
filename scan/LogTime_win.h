// The log time stamp of the current moment.
#pragma once

#include <string>
#include <string_view>

// The current local time in the format (see FormatLogTime), with the first
// character of the user's date and time separators ("/" and ":" when they
// cannot be read).
std::string LogTimeStamp(std::string_view format);
