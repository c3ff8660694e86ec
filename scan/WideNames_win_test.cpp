// Names that the ANSI code page cannot hold, and paths longer than MAX_PATH:
// the walk, the dropped-files check and the disk removal reach and clean
// every infected page among them, and the log shows Shift-JIS names as they
// are.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "platform/WidePath_win.h"
#include "scan/DiskRemoval_win.h"
#include "scan/DroppedFiles_win.h"
#include "scan/FolderScanner_win.h"
#include "tests/ScanFixtures_win.h"
#include "tests/TestCommandHost.h"
#include "tests/WideFixtures_win.h"

namespace {

using Strings = std::vector<std::string>;

// Every fixture lies below this folder, which SetUp and TearDown both remove.
const std::wstring kRoot = L"C:\\qs_wide";

// Puts a relative wide path below the root, joined with one backslash.
std::wstring P(const std::wstring& relative) { return kRoot + L"\\" + relative; }

class WideNames : public ::testing::Test {
  protected:
    TestCommandHost host;

    // Removing the tree before each test as well as after it means leftovers from an interrupted
    // run cannot reach the next test.
    void SetUp() override { RemoveTree(kRoot); }
    void TearDown() override { RemoveTree(kRoot); }

    // Returns the full path it wrote, so a test can read the file again later.
    static std::wstring Page(const std::wstring& relative, const std::string& bytes) {
        WriteTestFile(P(relative), bytes);
        return P(relative);
    }
};

// One folder of 60 characters, repeated: the path of a page five levels
// down is over 300 characters long.
std::wstring LongFolders(int levels) {
    // Each level adds 59 copies of one letter plus a backslash, and level i uses the letter 'a' +
    // i; five levels give 300 characters.
    std::wstring path;
    for (int i = 0; i < levels; ++i)
        path += std::wstring(59, static_cast<wchar_t>(L'a' + i)) + L"\\";
    return path;
}

// A tree of pages behind names of many scripts; every infected page stands
// after one whose name the code page cannot hold.
struct MixedTree {
    std::wstring euro = P(L"a\\\u20acuro.htm");
    std::wstring infected = P(L"b\\page.htm");
    std::wstring korean = P(L"\ud55c\uad6d\\\ud398\uc774\uc9c0.htm");
    std::wstring emoji = P(L"\U0001F600\\\U0001F600.vbs");
    std::wstring japanese = P(L"\u65e5\u672c\\\u30da\u30fc\u30b8.htm");
    // The root (10 characters), a backslash, 300 characters of folders and the 8-character name
    // make 319, past MAX_PATH.
    std::wstring deep = P(LongFolders(5) + L"\u00e9t\u00e9.html");

    // Writes one clean page and five infected ones, which together use all four sample layouts,
    // each through its wide path.
    MixedTree() {
        WriteTestFile(euro, "<p>clean</p>\r\n");
        WriteTestFile(infected, BodyFirstSample());
        WriteTestFile(korean, WholePageSample());
        WriteTestFile(emoji, BareScriptSample());
        WriteTestFile(japanese, BodyAttributeSample());
        WriteTestFile(deep, WholePageSample());
    }
};

TEST_F(WideNames, TheWalkListsEveryFileByItsRealName) {
    const MixedTree tree;
    // This guards the fixture: the long-path case tests nothing unless the path really exceeds 300
    // characters.
    ASSERT_GT(tree.deep.size(), 300u);
    std::vector<std::wstring> found;
    // The six target files are sorted on both sides, so only the set of names is compared, not the
    // walk's order.
    EXPECT_EQ(CollectFiles(host, found, kRoot, kTargets, true), 6);
    std::sort(found.begin(), found.end());
    std::vector<std::wstring> expected{tree.euro,  tree.infected, tree.korean,
                                       tree.emoji, tree.japanese, tree.deep};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
}

TEST_F(WideNames, DroppedFolderChecksEveryPage) {
    const MixedTree tree;
    // The emoji page is dropped on its own as well as inside the root folder, so it is counted
    // twice: the 6 pages plus 1 give 7 targets, and the 5 infected plus 1 give 6.
    CheckDroppedFiles(host, {kRoot, tree.emoji}, kTargets);
    auto outcomes = OutcomesByPath(host.log.lines);
    // Shift-JIS names show as they are; others show the code page's default
    // character, and their files are still read.
    EXPECT_EQ(outcomes["C:\\qs_wide\\a\\?uro.htm"], "正常");
    EXPECT_EQ(outcomes["C:\\qs_wide\\b\\page.htm"], "感染");
    // Each character that the code page cannot hold shows as one "?": two for the folder, three
    // for the file name.
    EXPECT_EQ(outcomes["C:\\qs_wide\\??\\???.htm"], "感染");
    EXPECT_EQ(outcomes["C:\\qs_wide\\日本\\ページ.htm"], "感染");
    // The deep page's log key is computed from its wide path rather than written out.
    EXPECT_EQ(outcomes[AnsiFromWide(tree.deep)], "感染");
    EXPECT_EQ(host.statuses.back(), "対象ファイル=7 : 感染=6");
    // The check only reads, so the infected page keeps its bytes unchanged.
    EXPECT_EQ(ReadTestFile(tree.japanese), BodyAttributeSample());
}

TEST_F(WideNames, DiskRemovalCleansEveryPage) {
    const MixedTree tree;
    // The system template path given lies outside the tree, and no file stands there.
    RemoveVirusFromFolder(host, nullptr, kRoot, kTargets, L"C:\\NOWHERE\\Web\\FOLDER.HTT");
    EXPECT_EQ(host.log.lines.front(), "02/08/15 09:05:07 -> \"C:\\qs_wide\"の駆除を実行");
    auto outcomes = OutcomesByPath(host.log.lines);
    EXPECT_EQ(outcomes["C:\\qs_wide\\日本\\ページ.htm"], "駆除");
    EXPECT_EQ(outcomes["C:\\qs_wide\\a\\?uro.htm"], "正常");
    // This time each page is counted once, 6 targets; all 5 infected pages are cleaned, and none
    // is deleted or fails.
    EXPECT_EQ(host.statuses.back(), "対象ファイル=6 : 感染=5 : 駆除=5 : 削除=0 : 失敗=0");
    // Each cleaned page must be free of the virus code, while a copy with "_Redlof" appended to
    // its name keeps the infected bytes.
    for (const auto& page : {tree.infected, tree.korean, tree.emoji, tree.japanese, tree.deep}) {
        EXPECT_FALSE(HoldsVirusCode(ReadTestFile(page))) << AnsiFromWide(page);
        EXPECT_TRUE(HoldsVirusCode(ReadTestFile(page + L"_Redlof"))) << AnsiFromWide(page);
    }
    // The Korean folder must hold exactly the cleaned page and its "_Redlof" copy, both under the
    // wide name.
    EXPECT_EQ(
        FolderNames(P(L"\ud55c\uad6d")),
        (std::vector<std::wstring>{L"\ud398\uc774\uc9c0.htm", L"\ud398\uc774\uc9c0.htm_Redlof"}));
}

TEST_F(WideNames, FolderTemplateBehindAForeignNameGoesToTheRecycleBin) {
    // The virus's folder template and a desktop.ini stand in a folder named "€", which the log
    // shows as "?".
    const std::wstring folderTemplate = Page(L"\u20ac\\FOLDER.HTT", BareScriptSample());
    const std::wstring desktopIni = Page(L"\u20ac\\desktop.ini", "[.ShellClassInfo]\r\n");
    const std::wstring systemTemplate = Page(L"W\u00efndows\\Web\\folder.htt", BareScriptSample());
    // The system template path given differs from systemTemplate's real path only in the case of
    // "Ï" against "ï".
    RemoveVirusFromFolder(host, nullptr, kRoot, kTargets, P(L"W\u00cfNDOWS\\WEB\\FOLDER.HTT"));
    EXPECT_EQ(host.log.lines,
              (Strings{"02/08/15 09:05:07 -> \"C:\\qs_wide\"の駆除を実行",
                       "C:\\qs_wide\\?\\desktop.ini -> 削除", "C:\\qs_wide\\?\\FOLDER.HTT -> 削除",
                       "02/08/15 09:05:07 -> \"C:\\qs_wide\"の駆除を完了"}));
    // Both files are gone, as the two 削除 lines report, while the template matching the system path
    // in all but case keeps its infected bytes.
    EXPECT_EQ(ReadTestFile(folderTemplate), "<missing>");
    EXPECT_EQ(ReadTestFile(desktopIni), "<missing>");
    EXPECT_EQ(ReadTestFile(systemTemplate), BareScriptSample());
}

TEST_F(WideNames, TreeTwoHundredLevelsDeep) {
    std::wstring folder;
    // Two hundred levels of "d\" put 400 characters of folders below the root.
    for (int i = 0; i < 200; ++i) folder += L"d\\";
    const std::wstring page = Page(folder + L"page.htm", WholePageSample());
    RemoveVirusFromFolder(host, nullptr, kRoot, kTargets, L"C:\\NOWHERE\\Web\\FOLDER.HTT");
    EXPECT_EQ(host.statuses.back(), "対象ファイル=1 : 感染=1 : 駆除=1 : 削除=0 : 失敗=0");
    // Cleaning the whole-page sample leaves only the "<p>after</p>" line, and the copy keeps the
    // full sample.
    EXPECT_EQ(ReadTestFile(page), "<p>after</p>\r\n");
    EXPECT_EQ(ReadTestFile(page + L"_Redlof"), WholePageSample());
}

}  // namespace
