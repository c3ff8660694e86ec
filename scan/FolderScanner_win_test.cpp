// The folder walk against the real file system of the test prefix.
#include "scan/FolderScanner_win.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/WidePath_win.h"
#include "tests/ScanFixtures_win.h"
#include "tests/TestCommandHost.h"

namespace {

using Strings = std::vector<std::string>;

// Sorts a copy, for tests where the file system's order of entries does not matter.
Strings Sorted(Strings lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

class FolderScanner : public ::testing::Test {
  protected:
    FixtureTree tree{"C:\\qs_scan"};
    TestCommandHost host;
    std::vector<std::wstring> found;

    // Recursive, with the target extension list; `found` keeps earlier calls' lines, so a test
    // that collects twice clears it first.
    int Collect(const std::string& start) {
        return CollectFiles(host, found, WideFromAnsi(start), kTargets, true);
    }
    Strings Listed() const { return AnsiLines(found); }
    std::string P(const std::string& relative) const { return tree.Path(relative); }
};

// Only the last extension counts, in any case, even with an empty stem (".htm"), and it must match
// exactly ("x.ht" and "y.htmx" do not): 5 of these files, plus the hidden file and the file in the
// hidden folder, make 7.
TEST_F(FolderScanner, ListsTargetFilesOfAnyAttributes) {
    for (const char* name : {"a.htm", "B.HTML", "c.Vbs", "d.txt", "e", ".htm", "page.htm.txt",
                             "notes.txt.vbs", "x.ht", "y.htmx"})
        tree.File(name);
    const std::string hidden = tree.File("hidden.asp");
    SetFileAttributesA(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    const std::string hiddenFolder = tree.Folder("hid");
    tree.File("hid\\in.php");
    SetFileAttributesA(hiddenFolder.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY);

    EXPECT_EQ(Collect(tree.Root()), 7);
    EXPECT_EQ(Sorted(Listed()), Sorted({P("a.htm"), P("B.HTML"), P("c.Vbs"), P(".htm"),
                                        P("notes.txt.vbs"), P("hidden.asp"), P("hid\\in.php")}));
    EXPECT_EQ(host.statuses.back(), "7のファイル");
}

// The file system's order is whatever it is; the walk must follow it and go
// into a folder at its place among the entries.
TEST_F(FolderScanner, WalksDepthFirstInTheFileSystemsOrder) {
    tree.File("a.htm");
    tree.File("sub\\s.htm");
    tree.File("z.htm");
    Strings expected;
    std::string statusInSub;
    int seen = 0;
    // EntryNames gives the enumeration's order, "." and ".." included, so `seen` counts entries as
    // the walk does and the expected status for sub is "files listed / entries seen : path" at the
    // moment sub is entered.
    for (const std::string& name : EntryNames(tree.Root())) {
        ++seen;
        if (name == "sub") {
            statusInSub =
                std::to_string(expected.size()) + " / " + std::to_string(seen) + " : " + P("sub");
            expected.push_back(P("sub\\s.htm"));
        } else if (name != "." && name != "..") {
            expected.push_back(P(name));
        }
    }
    EXPECT_EQ(Collect(tree.Root()), 3);
    EXPECT_EQ(Listed(), expected);
    EXPECT_EQ(host.statuses, (Strings{"0 / 0 : " + tree.Root(), statusInSub, "3のファイル"}));
    // Messages are processed once per folder entered: the start folder and sub.
    EXPECT_EQ(host.messagePasses, 2);
}

// Counts run on across levels and include "." and "..".
TEST_F(FolderScanner, CountsEveryEntrySeenInTheWholeWalk) {
    tree.File("one\\two\\three\\x.htm");
    // Each folder holds ".", ".." and one sub-folder, so the count of entries seen grows by 3 per
    // level.
    ASSERT_EQ(EntryNames(P("one")), (Strings{".", "..", "two"}));
    Collect(tree.Root());
    // x.htm is listed only inside three, so every status before the count shows 0 files.
    EXPECT_EQ(host.statuses,
              (Strings{"0 / 0 : " + tree.Root(), "0 / 3 : " + P("one"), "0 / 6 : " + P("one\\two"),
                       "0 / 9 : " + P("one\\two\\three"), "1のファイル"}));
}

TEST_F(FolderScanner, SizeOptionKeepsOnlyFilesLargerThan10240Bytes) {
    tree.File("empty.htm");
    tree.File("small.htm", std::string(10240, 'x'));
    tree.File("large.htm", std::string(10241, 'x'));
    // 4 GiB and 100 bytes: the low 32 bits of its size alone read 100.
    const std::string huge = tree.File("huge.htm");
    HANDLE file = CreateFileA(huge.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size;
    size.QuadPart = 0x100000064LL;
    SetFilePointerEx(file, size, nullptr, FILE_BEGIN);
    SetEndOfFile(file);
    CloseHandle(file);

    host.skipSmallFiles = true;
    // Exactly 10240 bytes counts as small, so empty.htm and small.htm are dropped.
    EXPECT_EQ(Collect(tree.Root()), 2);
    EXPECT_EQ(Sorted(Listed()), Sorted({P("large.htm"), P("huge.htm")}));

    host.skipSmallFiles = false;
    found.clear();
    EXPECT_EQ(Collect(tree.Root()), 4);
}

// The name test is case-sensitive: the lower-case folder is walked, and the skipped folders are
// never entered, so no status names them.
TEST_F(FolderScanner, SkipsOnlyEntriesNamedExactlyTemporaryInternetFiles) {
    tree.File("a\\Temporary Internet Files\\cache.htm");
    tree.File("b\\temporary internet files\\kept.htm");
    tree.File("c\\Temporary Internet Files\\start.htm");
    EXPECT_EQ(Collect(tree.Root()), 1);
    EXPECT_EQ(Listed(), Strings{P("b\\temporary internet files\\kept.htm")});
    for (const auto& status : host.statuses)
        EXPECT_EQ(status.find("Temporary"), std::string::npos) << status;

    // Only entries are tested: a start folder of that name is walked.
    found.clear();
    EXPECT_EQ(Collect(P("c\\Temporary Internet Files")), 1);
    EXPECT_EQ(Listed(), Strings{P("c\\Temporary Internet Files\\start.htm")});
}

TEST_F(FolderScanner, DoesNotEnterFolderLinks) {
    tree.File("a.htm");
    tree.File("elsewhere\\b.htm");
    // Under Wine these Unix links show as reparse folders with tag 0, which the walk never enters.
    tree.UnixLink("loop", ".");
    tree.UnixLink("sub\\up", "..");
    tree.UnixLink("other", UnixPathOf(P("elsewhere")));
    ASSERT_TRUE(GetFileAttributesA(P("loop").c_str()) & FILE_ATTRIBUTE_REPARSE_POINT);

    EXPECT_EQ(Collect(tree.Root()), 2);
    EXPECT_EQ(Sorted(Listed()), Sorted({P("a.htm"), P("elsewhere\\b.htm")}));
    // The start folder, elsewhere and sub are entered; no link is.
    EXPECT_EQ(host.statuses.size(), 4u);
    for (const auto& status : host.statuses) {
        EXPECT_EQ(status.find("loop"), std::string::npos) << status;
        EXPECT_EQ(status.find("other"), std::string::npos) << status;
        EXPECT_EQ(status.find("up"), std::string::npos) << status;
    }
}

// A stop seen on entering a folder leaves that folder unlisted; the folders
// still open finish their own entries, and their remaining sub-folders are
// entered only to see the request.
TEST_F(FolderScanner, StopRequestSeenOnEnteringAFolder) {
    tree.File("r.htm");
    tree.File("deep\\f.htm");
    tree.File("deep\\s1\\one.htm");
    tree.File("deep\\s2\\two.htm");
    tree.File("deep\\s2\\inner\\three.htm");
    tree.File("deep\\s1\\inner\\four.htm");
    // Runs right after each folder's status is set, so the stop is set on entering whichever of s1
    // and s2 comes first, and that folder is not listed.
    host.onProcessMessages = [&] {
        if (host.statuses.back().find(P("deep\\s")) != std::string::npos) host.stopRequested = true;
    };
    EXPECT_EQ(Collect(tree.Root()), 2);
    EXPECT_EQ(Sorted(Listed()), Sorted({P("r.htm"), P("deep\\f.htm")}));
    int entered = 0;
    for (const auto& status : host.statuses) {
        EXPECT_EQ(status.find("inner"), std::string::npos) << status;
        if (status.find(P("deep\\s")) != std::string::npos) ++entered;
    }
    // deep still finishes its entries, so the other of s1 and s2 is entered too, sees the stop and
    // is not listed.
    EXPECT_EQ(entered, 2);
    EXPECT_TRUE(host.stopRequested);
    EXPECT_EQ(host.statuses.back(), "2のファイル");
}

// CollectFiles clears the request first, so sub is still walked.
TEST_F(FolderScanner, AStopFromBeforeTheCallNoLongerCounts) {
    tree.File("sub\\a.htm");
    host.stopRequested = true;
    EXPECT_EQ(Collect(tree.Root()), 1);
    EXPECT_FALSE(host.stopRequested);
}

// The enumeration fails for both, so only the entering status and the count are shown.
TEST_F(FolderScanner, StartFolderThatIsMissingOrAFileGivesNothing) {
    const std::string file = tree.File("a.htm");
    for (const std::string& start : {P("missing"), file}) {
        host.statuses.clear();
        EXPECT_EQ(Collect(start), 0) << start;
        EXPECT_EQ(host.statuses, (Strings{"0 / 0 : " + start, "0のファイル"}));
    }
    EXPECT_TRUE(found.empty());
}

TEST_F(FolderScanner, AppendsAfterEarlierLinesAndCountsOnlyThisCall) {
    for (int i = 0; i < 5; ++i) found.push_back(L"earlier " + std::to_wstring(i));
    tree.File("a.htm");
    tree.File("b.vbs");
    tree.File("c\\d.asp");
    // The return value counts only this call's 3 files, while the 5 earlier lines stay in front.
    EXPECT_EQ(Collect(tree.Root()), 3);
    ASSERT_EQ(found.size(), 8u);
    EXPECT_EQ(found[0], L"earlier 0");
    EXPECT_EQ(found[4], L"earlier 4");
}

// A trailing backslash is kept, so each entry's path gets a doubled backslash.
TEST_F(FolderScanner, StartPathIsUsedAsGiven) {
    tree.File("a.htm");
    EXPECT_EQ(Collect(tree.Root() + "\\"), 1);
    EXPECT_EQ(Listed(), Strings{tree.Root() + "\\\\a.htm"});
    EXPECT_EQ(host.statuses.front(), "0 / 0 : " + tree.Root() + "\\");
}

// Without recursion no folder is kept, so sub is neither entered nor listed.
TEST_F(FolderScanner, WithoutRecursionListsTheStartFolderOnly) {
    tree.File("a.htm");
    tree.File("sub\\b.htm");
    EXPECT_EQ(CollectFiles(host, found, WideFromAnsi(tree.Root()), kTargets, false), 1);
    EXPECT_EQ(Listed(), Strings{P("a.htm")});
}

}  // namespace
