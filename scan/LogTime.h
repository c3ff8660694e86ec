// The log time stamp: local date and time in the form of a format such as
// "yy/mm/dd hh:nn:ss", with the user's regional date and time separators.
#pragma once

#include <string>
#include <string_view>

struct LogDateTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Formats field by field: "yy" year modulo 100, "mm" month, "dd" day, "hh"
// hour 00-23, "nn" minute, "ss" second, each with two digits; "/" the date
// separator, ":" the time separator; any other character stands as it is.
std::string FormatLogTime(std::string_view format, const LogDateTime& time, char dateSeparator,
                          char timeSeparator);
