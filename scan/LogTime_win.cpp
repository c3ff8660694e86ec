// The current local time with the user's regional separators.
#include "scan/LogTime_win.h"

#include <windows.h>

#include "scan/LogTime.h"

namespace {

// Only the first character of the locale's separator is kept; if the call fails or returns an
// empty text, the fallback is used.
char RegionalSeparator(LCTYPE type, char fallback) {
    char buffer[8] = {};
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, type, buffer, sizeof buffer) == 0 || buffer[0] == '\0')
        return fallback;
    return buffer[0];
}

}  // namespace

std::string LogTimeStamp(std::string_view format) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    // The SYSTEMTIME fields are widened to int, and the year is kept whole here and cut to two
    // digits only by FormatLogTime.
    const LogDateTime time{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
    return FormatLogTime(format, time, RegionalSeparator(LOCALE_SDATE, '/'),
                         RegionalSeparator(LOCALE_STIME, ':'));
}
