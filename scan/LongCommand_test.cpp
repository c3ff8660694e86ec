// The frame of a long command: entered at once, closed once on every path.
#include "scan/LongCommand.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/TestCommandHost.h"

namespace {

TEST(LongCommand, EntersBusyStateAndClosesOnce) {
    TestCommandHost host;
    // A stop request that is set beforehand must be cleared by the constructor.
    host.stopRequested = true;
    int count = 0;
    {
        LongCommand command(host, " - [調査中]", [&] { return "n=" + std::to_string(count); });
        EXPECT_FALSE(host.stopRequested);
        EXPECT_TRUE(host.busy);
        // The count changes only after construction, so a status of "n=4" shows the text is built
        // when Close runs.
        count = 4;
        // An explicit Close is followed by the destructor at the closing brace; the single status
        // and the two captions show that the second close did nothing.
        command.Close();
        EXPECT_FALSE(host.busy);
    }
    EXPECT_EQ(host.statuses, std::vector<std::string>{"n=4"});
    EXPECT_EQ(host.captions, (std::vector<std::string>{" - [調査中]", ""}));
    EXPECT_EQ(host.busyChanges, (std::vector<bool>{true, false}));
}

TEST(LongCommand, ClosesWhenAFailurePassesThrough) {
    TestCommandHost host;
    // The throw leaves the block, and the destructor alone closes the frame while the exception
    // passes on to EXPECT_THROW.
    EXPECT_THROW(
        {
            LongCommand command(host, " - [駆除中]", [] { return "closing"; });
            throw std::runtime_error("open error");
        },
        std::runtime_error);
    EXPECT_EQ(host.statuses, std::vector<std::string>{"closing"});
    EXPECT_EQ(host.captions.back(), "");
    EXPECT_FALSE(host.busy);
}

}  // namespace
