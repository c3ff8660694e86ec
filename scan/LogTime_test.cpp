// The log time stamp, field by field.
#include "scan/LogTime.h"

#include <gtest/gtest.h>

namespace {

const char* const kFormat = "yy/mm/dd hh:nn:ss";

TEST(LogTime, FieldsAndSeparators) {
    struct Case {
        LogDateTime time;
        char date, time_;
        const char* stamp;
    };
    // The first two cases use the standard separators and show the leading zeros on one-digit
    // fields; the third swaps in "-" and ".", and the last shows 2107 reduced to "07".
    const Case cases[] = {
        {{2002, 8, 15, 9, 5, 7}, '/', ':', "02/08/15 09:05:07"},
        {{2000, 1, 1, 0, 0, 0}, '/', ':', "00/01/01 00:00:00"},
        {{1999, 12, 31, 23, 59, 59}, '-', '.', "99-12-31 23.59.59"},
        {{2107, 10, 3, 13, 40, 0}, '.', ':', "07.10.03 13:40:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatLogTime(kFormat, c.time, c.date, c.time_), c.stamp) << c.stamp;
}

TEST(LogTime, OtherCharactersStand) {
    // A lone "y" starts no code and the brackets pass through unchanged; an empty format gives an
    // empty stamp whatever the time holds.
    EXPECT_EQ(FormatLogTime("[hh] y", {2024, 2, 3, 4, 5, 6}, '/', ':'), "[04] y");
    EXPECT_EQ(FormatLogTime("", {}, '/', ':'), "");
}

}  // namespace
