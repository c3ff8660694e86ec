// When held-back screen changes are shown.
#include "platform/PaintPace.h"

#include <gtest/gtest.h>

namespace {

TEST(PaintPace, ShowsAtOnceOnlyWhenTheLastShowingIsAnIntervalOld) {
    PaintPace pace(150);
    // Before anything is shown, Due holds at any time.
    EXPECT_TRUE(pace.Due(5)) << "nothing shown yet";
    pace.Shown(1000);
    struct Case {
        std::uint64_t now;
        bool due;
        unsigned wait;
    };
    const Case cases[] = {
        {1000, false, 150}, {1001, false, 149}, {1149, false, 1}, {1150, true, 1}, {5000, true, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pace.Due(c.now), c.due) << c.now;
        EXPECT_EQ(pace.Wait(c.now), c.wait) << c.now;
    }
    pace.SetInterval(0);
    // With an interval of 0, now - lastShown is always at least 0.
    EXPECT_TRUE(pace.Due(1000)) << "an interval of 0 shows every change";
}

}  // namespace
