// The dropped-files check over real files, driven without a window.
#include "scan/DroppedFiles_win.h"

#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "platform/WidePath_win.h"
#include "tests/ScanFixtures_win.h"
#include "tests/TestCommandHost.h"
#include "tests/WinFixtures_win.h"

namespace {

using Strings = std::vector<std::string>;

// Both lines carry the timestamp text that the test host gives.
const std::string kStart = "02/08/15 09:05:07 -> Ｄ＆Ｄファイルのチェックを開始";
const std::string kEnd = "02/08/15 09:05:07 -> Ｄ＆Ｄファイルのチェックを完了";

class DroppedFiles : public ::testing::Test {
  protected:
    FixtureTree tree{"C:\\qs_drop"};
    TestCommandHost host;

    void Check(const Strings& paths) {
        std::vector<std::wstring> dropped;
        for (const auto& path : paths) dropped.push_back(WideFromAnsi(path));
        CheckDroppedFiles(host, dropped, kTargets);
    }
    void ExpectIdleAgain() const {
        EXPECT_EQ(host.captions, (Strings{" - [調査中]", ""}));
        EXPECT_EQ(host.busyChanges, (std::vector<bool>{true, false}));
    }
};

// The checked page is only read: its content stays the same, and the single log update is the
// start line's.
TEST_F(DroppedFiles, OneInfectedPage) {
    const std::string page = tree.File("page.htm", BodyFirstSample());
    Check({page});
    EXPECT_EQ(host.log.lines, (Strings{kStart, page + " -> 感染", kEnd}));
    EXPECT_EQ(host.statuses, (Strings{"0 / 1", "対象ファイル=1 : 感染=1"}));
    EXPECT_EQ(host.log.updates, 1);  // the start line shows at once
    ExpectIdleAgain();
    EXPECT_EQ(ReadTestFile(page), BodyFirstSample());
}

// None of these extensions is a target, so the check writes only its start and end lines and a
// zero count.
TEST_F(DroppedFiles, FilesOfOtherExtensionsGiveNoLines) {
    Check({tree.File("a.txt", OneSignatureSample()), tree.File("b.lnk"), tree.File("noext")});
    EXPECT_EQ(host.log.lines, (Strings{kStart, kEnd}));
    EXPECT_EQ(host.statuses, Strings{"対象ファイル=0 : 感染=0"});
}

TEST_F(DroppedFiles, FoldersAreWalkedAtTheirPlaceAndDuplicatesStay) {
    const std::string first = tree.File("INDEX.HTM");
    const std::string inFolder = tree.File("site\\index.htm", WholePageSample());
    tree.File("site\\sub\\x.vbs");
    const Strings expectedWalk = WalkOrder(tree.Path("site"));
    // Dropped in this order, the first file is followed by the walk of "site", then inFolder a
    // second time, then the missing path, which adds nothing. That gives 4 targets, 2 of them
    // infected.
    Check({first, tree.Path("site"), inFolder, tree.Path("missing")});

    Strings expected{kStart, first + " -> 正常"};
    for (const auto& path : expectedWalk)
        expected.push_back(path + (path == inFolder ? " -> 感染" : " -> 正常"));
    expected.push_back(inFolder + " -> 感染");
    expected.push_back(kEnd);
    EXPECT_EQ(host.log.lines, expected);
    ASSERT_EQ(expectedWalk.size(), 2u);
    EXPECT_EQ(host.statuses.back(), "対象ファイル=4 : 感染=2");
}

// Both files are 2048 bytes, but only the walked copy is dropped by skipSmallFiles; the dropped
// file is still checked.
TEST_F(DroppedFiles, SizeOptionAppliesToWalkedFilesOnly) {
    const std::string dropped = tree.File("small.htm", std::string(2048, 'x'));
    tree.File("site\\small.htm", std::string(2048, 'x'));
    host.skipSmallFiles = true;
    Check({dropped, tree.Path("site")});
    EXPECT_EQ(host.log.lines, (Strings{kStart, dropped + " -> 正常", kEnd}));
}

// A stop pressed while file k is handled lets file k + 1 be checked.
TEST_F(DroppedFiles, StopDuringTheCheckEndsAfterOneMoreFile) {
    Strings pages;
    for (int i = 0; i < 6; ++i) pages.push_back(tree.File("p" + std::to_string(i) + ".htm"));
    // "1 / 6" follows the second file, and the stop is seen after the third, so three lines are
    // written. The count still reports all six collected files.
    host.onProcessMessages = [&] {
        if (host.statuses.back() == "1 / 6") host.stopRequested = true;
    };
    Check(pages);
    EXPECT_EQ(host.log.lines, (Strings{kStart, pages[0] + " -> 正常", pages[1] + " -> 正常",
                                       pages[2] + " -> 正常", kEnd}));
    EXPECT_EQ(host.statuses, (Strings{"0 / 6", "1 / 6", "2 / 6", "対象ファイル=6 : 感染=0"}));
}

// A stop during the walk of the last dropped folder is still set when the
// check begins: one file is checked, then the loop ends. A later folder's
// walk clears it again.
TEST_F(DroppedFiles, StopDuringAWalk) {
    const std::string a = tree.File("one\\a.htm");
    const std::string b = tree.File("two\\b.htm");
    // In the first run the stop ends the walk of "one" before a.htm is listed, and the walk of
    // "two" clears it again, so b and the dropped a are both checked. In the second run the stop
    // comes during "two" and is still set at the check. Only one's a.htm is checked, though two
    // files were collected.
    host.onProcessMessages = [&] {
        if (host.statuses.back() == "0 / 0 : " + tree.Path("one")) host.stopRequested = true;
    };
    Check({tree.Path("one"), tree.Path("two"), a});
    EXPECT_EQ(host.log.lines, (Strings{kStart, b + " -> 正常", a + " -> 正常", kEnd}));

    host.log.lines.clear();
    host.onProcessMessages = [&] {
        if (host.statuses.back() == "0 / 0 : " + tree.Path("two")) host.stopRequested = true;
    };
    Check({tree.Path("one"), tree.Path("two"), a});
    EXPECT_EQ(host.log.lines, (Strings{kStart, a + " -> 正常", kEnd}));
    EXPECT_EQ(host.statuses.back(), "対象ファイル=2 : 感染=0");
}

// A file that cannot be read ends the command: the closing part runs, the
// end line is not written and the error goes on.
TEST_F(DroppedFiles, UnreadableFileEndsTheCommandAfterItsClosingPart) {
    const std::string infected = tree.File("a.htm", BareScriptSample());
    const std::string locked = tree.File("b.htm");
    const HeldFile writer(locked, GENERIC_WRITE, FILE_SHARE_WRITE);
    // The first file is checked, the locked second one throws, and the third is never reached. The
    // status counts all three collected files, with 1 infected.
    EXPECT_THROW(Check({infected, locked, infected}), EFOpenError);
    EXPECT_EQ(host.log.lines, (Strings{kStart, infected + " -> 感染"}));
    EXPECT_EQ(host.statuses.back(), "対象ファイル=3 : 感染=1");
    ExpectIdleAgain();
}

}  // namespace
