// The infection test of files on disk.
#include "engine/CheckInfection_win.h"

#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "platform/WidePath_win.h"
#include "tests/FixtureTree_win.h"
#include "tests/WinFixtures_win.h"

namespace {

using namespace std::string_literals;

class CheckInfectionFile : public ::testing::Test {
  protected:
    const FixtureTree tree{"C:\\qs_engine_check"};
    const std::string root = tree.Root();
    const std::string file = tree.Path("page.htm");
};

TEST_F(CheckInfectionFile, ScoresTheTextBeforeTheFirstNul) {
    WriteTestFile(file, "KJ_start()\rExeString\0Execute(ThisText)"s);
    // KJ_start() and ExeString stand before the NUL and count; Execute(ThisText) stands after it
    // and does not, so the score is 2.
    EXPECT_EQ(CheckInfection(WideFromAnsi(file)), 2);
}

TEST_F(CheckInfectionFile, UnreadableFileRaisesTheOpenError) {
    WriteTestFile(file, "ExeString");
    // While this write handle stays open, the test expects opening the page to fail.
    const HeldFile writer(file, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    // A held file, a missing file and the folder itself must each raise the open error, whose
    // message carries the path.
    for (const std::string& path : {file, root + "\\missing.htm", root}) {
        try {
            CheckInfection(WideFromAnsi(path));
            // Reached only when no exception was raised for this path.
            ADD_FAILURE() << path;
        } catch (const EFOpenError& error) {
            EXPECT_EQ(error.what(), "ファイル " + path + " は開けません");
        }
    }
}

}  // namespace
