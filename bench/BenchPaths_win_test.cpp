// The benchmark's code paths against the ordinary ones: the check of a folder
// dropped on the real window and the disk removal through its picker write
// the same log lines and status as the commands run without a window, and
// the plain pass finds the same files infected.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench/FloorPass_win.h"
#include "bench/WindowDriver_win.h"
#include "platform/WidePath_win.h"
#include "scan/DiskRemoval_win.h"
#include "scan/DroppedFiles_win.h"
#include "system/Locations.h"
#include "tests/ScanFixtures_win.h"
#include "tests/TestCommandHost.h"
#include "tests/WinFixtures_win.h"
#include "ui/FormFixture_win_test.h"
#include "ui/SharedValues.h"

namespace {

using Strings = std::vector<std::string>;

// A page of 2 MB whose signature stands across the 1 MB reads of the plain pass.
std::string PageAcrossReads() {
    std::string page(2 << 20, 'p');
    const std::string signature = "Execute(ThisText)";
    page.replace((1 << 20) - 5, signature.size(), signature);
    return page;
}

// The lines of a run with the time stamps of the start and end lines cut off.
Strings Unstamped(Strings lines) {
    if (!lines.empty()) lines.front().erase(0, 17);
    if (lines.size() > 1) lines.back().erase(0, 17);
    return lines;
}

Strings WithOutcome(const Strings& lines, const std::string& outcome) {
    Strings paths;
    for (const auto& line : lines)
        if (line.ends_with(" -> " + outcome))
            paths.push_back(line.substr(0, line.size() - outcome.size() - 4));
    return paths;
}

Strings Narrow(const std::vector<std::wstring>& paths) {
    Strings narrow;
    for (const auto& path : paths) narrow.push_back(AnsiFromWide(path));
    return narrow;
}

class BenchPaths : public FormFixture {};

TEST_F(BenchPaths, DroppedFolderCheckMatchesTheCommandAndThePlainPass) {
    const FixtureTree tree("C:\\qs_bench_check");
    tree.File("a.htm", BodyAttributeSample());
    tree.File("sub\\b.vbs", BareScriptSample());
    tree.File("sub\\deep\\FOLDER.HTT", WholePageSample());
    tree.File("sub\\deep\\desktop.ini", "[ExtShellFolderViews]\r\n");
    tree.File("C.HTML", BodyFirstSample());
    tree.File("d.Php", OneSignatureSample());
    tree.File("e.htm", "<p>clean</p>\r\n");
    tree.File("f.jsp", std::string("<p>\0ExeString</p>", 18));
    tree.File("g.asp", std::string("KJ_start()\0<p>", 14));
    tree.File("big.mht", PageAcrossReads());
    tree.File("notes.txt", BodyAttributeSample());
    tree.File("Temporary Internet Files\\t.htm", BareScriptSample());

    TestCommandHost host;
    CheckDroppedFiles(host, {WideFromAnsi(tree.Root())}, kTargets);
    const CommandRun run = DropOnWindow(*form, tree.Root());

    ASSERT_TRUE(run.ended);
    EXPECT_EQ(Unstamped(run.lines), Unstamped(host.log.lines));
    EXPECT_EQ(run.status, host.statuses.back());
    EXPECT_EQ(run.status, "対象ファイル=9 : 感染=7");

    const FloorResult floor = FloorPass(WideFromAnsi(tree.Root()));
    EXPECT_EQ(floor.targets, 9);
    EXPECT_EQ(Narrow(floor.infected), WithOutcome(run.lines, "感染"));
}

TEST_F(BenchPaths, RemovalOverACleanTreeMatchesTheCommand) {
    const FixtureTree tree("C:\\qs_bench_clean");
    tree.File("a.htm", "<p>clean</p>\r\n");
    tree.File("sub\\b.VBS", "MsgBox 1\r\n");
    tree.File("sub\\FOLDER.HTT", "<html></html>\r\n");
    tree.File("sub\\desktop.ini", "[ExtShellFolderViews]\r\n");
    tree.File("sub\\deep\\c.mht", std::string("<p>\0ExeString</p>", 18));
    tree.File("notes.txt", "ExeString\r\n");

    TestCommandHost host;
    RemoveVirusFromFolder(host, nullptr, WideFromAnsi(tree.Root()), kTargets,
                          WideFromAnsi(FolderTemplateOf(WindowsDirText())));
    const CommandRun run = RemoveFromFolder(*form, tree.Root());

    ASSERT_TRUE(run.ended);
    EXPECT_EQ(Unstamped(run.lines), Unstamped(host.log.lines));
    EXPECT_EQ(run.status, host.statuses.back());
    EXPECT_EQ(WithOutcome(run.lines, "正常").size(), 4u);
    EXPECT_EQ(ReadTestFile(tree.Path("sub\\FOLDER.HTT")), "<html></html>\r\n");
}

}  // namespace
