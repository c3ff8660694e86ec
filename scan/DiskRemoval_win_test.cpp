// The disk removal end to end on fixture trees: cleaning in place with backup
// copies, folder templates to the recycle bin, the abort and the stop.
#include "scan/DiskRemoval_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

#include "platform/Errors.h"
#include "platform/WidePath_win.h"
#include "tests/MessageBoxes_win.h"
#include "tests/ScanFixtures_win.h"
#include "tests/TestCommandHost.h"
#include "tests/WinFixtures_win.h"

namespace {

using Strings = std::vector<std::string>;

// Start and end lines in every test begin with this prefix, so the test host's TimeStamp must give
// this text.
const std::string kStamp = "02/08/15 09:05:07 -> \"";

// Any attributes at all count as existing, whether the path is a file or a folder.
bool Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// How many files Wine's recycle bin (the freedesktop trash) holds.
size_t FilesInRecycleBin() {
    // When XDG_DATA_HOME is unset the count is 0. A later "before + 3" check would then fail
    // rather than pass by chance.
    char xdg[1024] = {};
    if (!GetEnvironmentVariableA("XDG_DATA_HOME", xdg, sizeof xdg)) return 0;
    size_t count = 0;
    for (const auto& name : EntryNames(WindowsPathOf(std::string(xdg) + "/Trash/files")))
        if (name != "." && name != "..") ++count;
    return count;
}

// By default the system template points outside the tree, so nothing is left out of a run. The
// owner window is null unless a test sets one.
class DiskRemoval : public ::testing::Test {
  protected:
    FixtureTree tree{"C:\\qs_remove"};
    TestCommandHost host;
    std::string systemTemplate = "C:\\NOWHERE\\Web\\FOLDER.HTT";
    HWND ownerWindow = nullptr;

    void Remove(const std::string& folder) {
        RemoveVirusFromFolder(host, ownerWindow, WideFromAnsi(folder), kTargets,
                              WideFromAnsi(systemTemplate));
    }
    std::string StartLine(const std::string& folder) const {
        return kStamp + folder + "\"の駆除を実行";
    }
    std::string EndLine(const std::string& folder) const {
        return kStamp + folder + "\"の駆除を完了";
    }
};

// Only readme.txt exists, which is not a target, so the run writes just its start and end lines.
// The caption is set and then cleared, and busy goes true and back to false.
TEST_F(DiskRemoval, TreeWithoutTargetFiles) {
    tree.File("readme.txt");
    Remove(tree.Root());
    EXPECT_EQ(host.log.lines, (Strings{StartLine(tree.Root()), EndLine(tree.Root())}));
    EXPECT_EQ(host.statuses.back(), "対象ファイル=0 : 感染=0 : 駆除=0 : 削除=0 : 失敗=0");
    EXPECT_EQ(host.captions, (Strings{" - [駆除中]", ""}));
    EXPECT_EQ(host.busyChanges, (std::vector<bool>{true, false}));
}

// Ten target files are made, and the system copy is excluded, leaving 9. Seven are infected: bare,
// the three layouts, partial and the two templates. Four are cleaned, three are deleted (two
// templates plus one desktop.ini) and partial fails.
TEST_F(DiskRemoval, CleansEveryLayoutAndDeletesFolderTemplates) {
    const std::string clean = tree.File("clean.htm", "<p>clean</p>\r\n");
    const std::string bare = tree.File("bare.vbs", BareScriptSample());
    const std::string bodyFirst = tree.File("pages\\first.htm", BodyFirstSample());
    const std::string bodyAttribute = tree.File("pages\\attr.html", BodyAttributeSample());
    const std::string wholePage = tree.File("pages\\whole.HTM", WholePageSample());
    const std::string partial = tree.File("partial.asp", OneSignatureSample());
    const std::string folderTemplate = tree.File("web\\FOLDER.HTT", BareScriptSample());
    const std::string desktopIni = tree.File("web\\Desktop.ini", "[.ShellClassInfo]\r\n");
    const std::string lowerTemplate = tree.File("web2\\folder.htt", OneSignatureSample());
    const std::string cleanTemplate = tree.File("web3\\Folder.Htt", "<p>clean</p>\r\n");
    const std::string cleanIni = tree.File("web3\\desktop.ini", "x");
    // The system template is spelled with different case from the file created below, which shows
    // the exclusion compare ignores case.
    systemTemplate = tree.Path("sys\\WINDOWS\\Web\\FOLDER.HTT");
    const std::string systemCopy = tree.File("SYS\\windows\\web\\folder.htt", BareScriptSample());
    const size_t binBefore = FilesInRecycleBin();

    Remove(tree.Root());

    // The file was created as "Desktop.ini", but its log line shows "desktop.ini", the name
    // DesktopIniBeside builds.
    const std::string iniLine = tree.Path("web\\desktop.ini");
    auto outcomes = OutcomesByPath(host.log.lines);
    EXPECT_EQ(outcomes[clean], "正常");
    EXPECT_EQ(outcomes[bare], "駆除");
    EXPECT_EQ(outcomes[bodyFirst], "駆除");
    EXPECT_EQ(outcomes[bodyAttribute], "駆除");
    EXPECT_EQ(outcomes[wholePage], "駆除");
    EXPECT_EQ(outcomes[partial], "失敗");
    EXPECT_EQ(outcomes[folderTemplate], "削除");
    EXPECT_EQ(outcomes[iniLine], "削除");
    EXPECT_EQ(outcomes[lowerTemplate], "削除");
    EXPECT_EQ(outcomes[cleanTemplate], "正常");
    EXPECT_EQ(outcomes.count(systemCopy), 0u);
    // Nine file lines plus the desktop.ini line, between the start and end lines.
    EXPECT_EQ(host.log.lines.size(), 2u + 10u);
    // The desktop.ini line stands just above its template's line.
    const auto& lines = host.log.lines;
    const auto templateLine = std::find(lines.begin(), lines.end(), folderTemplate + " -> 削除");
    ASSERT_NE(templateLine, lines.end());
    EXPECT_EQ(*(templateLine - 1), iniLine + " -> 削除");
    EXPECT_EQ(host.log.lines.front(), StartLine(tree.Root()));
    EXPECT_EQ(host.log.lines.back(), EndLine(tree.Root()));
    EXPECT_EQ(host.statuses.back(), "対象ファイル=9 : 感染=7 : 駆除=4 : 削除=3 : 失敗=1");
    // The last status is the closing counts; the one before it is the last file's progress.
    EXPECT_EQ(host.statuses[host.statuses.size() - 2], "8 / 9");

    // Each cleaned file gets a backup with the "_Redlof" suffix that still holds the virus code,
    // while the cleaned file itself does not.
    for (const auto& path : {bare, bodyFirst, bodyAttribute, wholePage}) {
        EXPECT_FALSE(HoldsVirusCode(ReadTestFile(path))) << path;
        EXPECT_TRUE(HoldsVirusCode(ReadTestFile(path + "_Redlof"))) << path;
    }
    EXPECT_EQ(ReadTestFile(bare), "Option Explicit\r\nMsgBox \"kept\"\r\n");
    // A failed clean leaves the file byte for byte as it was.
    EXPECT_EQ(ReadTestFile(partial), OneSignatureSample());
    EXPECT_FALSE(Exists(clean + "_Redlof"));
    for (const auto& path : {folderTemplate, desktopIni, lowerTemplate}) EXPECT_FALSE(Exists(path));
    EXPECT_EQ(FilesInRecycleBin(), binBefore + 3);
    // The clean template is reported as clean and kept, and so is its desktop.ini.
    EXPECT_TRUE(Exists(cleanTemplate));
    EXPECT_TRUE(Exists(cleanIni));
    EXPECT_EQ(ReadTestFile(systemCopy), BareScriptSample());
}

TEST_F(DiskRemoval, NoBackupOptionCleansWithoutACopy) {
    const std::string page = tree.File("page.htm", WholePageSample());
    host.notBackup = true;
    Remove(tree.Root());
    // With notBackup set, the page is still cleaned, but no "_Redlof" copy appears.
    EXPECT_EQ(ReadTestFile(page), "<p>after</p>\r\n");
    EXPECT_FALSE(Exists(page + "_Redlof"));
}

TEST_F(DiskRemoval, DriveRootFolderNameIsWalkedWithoutItsBackslash) {
    // The walk of "X:" must give "X:\name"; a folder that names no drive shows the same join.
    tree.File("a.htm");
    // The folder is passed with a trailing backslash; the file line must still show a single
    // separator before "a.htm".
    Remove(tree.Root() + "\\");
    EXPECT_EQ(host.log.lines.front(), StartLine(tree.Root() + "\\"));
    EXPECT_EQ(host.log.lines[1], tree.Path("a.htm") + " -> 正常");
}

// A template that cannot be deleted aborts the run after a message box; the
// desktop.ini deleted before it stays counted.
TEST_F(DiskRemoval, UndeletableTemplateAbortsTheRun) {
    const std::string folderTemplate = tree.File("web\\FOLDER.HTT", OneSignatureSample());
    const std::string desktopIni = tree.File("web\\desktop.ini");
    for (int i = 0; i < 4; ++i) tree.File("p" + std::to_string(i) + ".vbs", BareScriptSample());
    const Strings order = WalkOrder(tree.Root());
    // The open handle lacks delete sharing, so sending the template to the recycle bin fails,
    // while its desktop.ini can still be deleted.
    const HeldFile reader(folderTemplate, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
    // A real window is made so the test can check that the box is owned by the window passed in.
    const HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                       nullptr, nullptr, nullptr);
    ownerWindow = owner;
    MessageBoxes boxes;

    Remove(tree.Root());

    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption, "ファイルの削除エラー");
    EXPECT_EQ(boxes.shown[0].text,
              "> " + folderTemplate +
                  "\r\n\r\nファイルの削除に失敗しました\r\n"
                  "ライトプロテクトがされてないか、ファイルが使用中でないかを\r\n"
                  "チェックの後、新たに駆除を実行して下さい\r\n\r\n処理は中断されます");
    EXPECT_EQ(boxes.shown[0].icon, IDI_EXCLAMATION);
    EXPECT_EQ(boxes.shown[0].owner, owner);
    DestroyWindow(owner);
    EXPECT_TRUE(Exists(folderTemplate));
    EXPECT_FALSE(Exists(desktopIni));

    Strings expected{StartLine(tree.Root())};
    int cleanedBefore = 0;
    size_t at = 0;
    // The files the walk visits before the template are cleaned and logged in walk order. The
    // desktop.ini line then comes before the template's abort line.
    for (; order[at] != folderTemplate; ++at, ++cleanedBefore)
        expected.push_back(order[at] + " -> 駆除");
    expected.push_back(desktopIni + " -> 削除");
    expected.push_back(folderTemplate + " -> 処理中断");
    expected.push_back(EndLine(tree.Root()));
    EXPECT_EQ(host.log.lines, expected);
    // Files after the template are never handled, so none of them has a backup.
    for (++at; at < order.size(); ++at) EXPECT_FALSE(Exists(order[at] + "_Redlof")) << order[at];
    // If the template is walked third, n is 2, and the status reads 5 targets, 2 infected, 2
    // cleaned, 1 deleted (the desktop.ini) and 1 failed (the template).
    const std::string n = std::to_string(cleanedBefore);
    EXPECT_EQ(host.statuses.back(),
              "対象ファイル=5 : 感染=" + n + " : 駆除=" + n + " : 削除=1 : 失敗=1");
}

TEST_F(DiskRemoval, UndeletableDesktopIniIsLoggedAndTheTemplateStillGoes) {
    const std::string folderTemplate = tree.File("web\\FOLDER.HTT", OneSignatureSample());
    const std::string desktopIni = tree.File("web\\desktop.ini");
    // The held desktop.ini cannot be deleted. Its failure line still precedes the template's line,
    // and the template is deleted anyway, giving one deleted and one failed.
    const HeldFile reader(desktopIni, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
    Remove(tree.Root());
    EXPECT_EQ(host.log.lines, (Strings{StartLine(tree.Root()), desktopIni + " -> 削除失敗",
                                       folderTemplate + " -> 削除", EndLine(tree.Root())}));
    EXPECT_EQ(host.statuses.back(), "対象ファイル=1 : 感染=1 : 駆除=0 : 削除=1 : 失敗=1");
    EXPECT_FALSE(Exists(folderTemplate));
}

// A stop pressed while the tenth of twenty files is handled lets it finish
// and ends the loop before the eleventh.
TEST_F(DiskRemoval, StopEndsTheRunBeforeTheNextFile) {
    for (int i = 0; i < 20; ++i) tree.File("f" + std::to_string(i) + ".vbs", BareScriptSample());
    const Strings order = WalkOrder(tree.Root());
    // "9 / 20" is shown after the tenth file. The stop set here is seen at the top of the next
    // pass, so exactly ten files are cleaned and the other ten stay as they were.
    host.onProcessMessages = [&] {
        if (host.statuses.back() == "9 / 20") host.stopRequested = true;
    };
    Remove(tree.Root());
    Strings expected{StartLine(tree.Root())};
    for (int i = 0; i < 10; ++i) expected.push_back(order[i] + " -> 駆除");
    expected.push_back(EndLine(tree.Root()));
    EXPECT_EQ(host.log.lines, expected);
    for (int i = 10; i < 20; ++i) EXPECT_EQ(ReadTestFile(order[i]), BareScriptSample());
    EXPECT_EQ(host.statuses.back(), "対象ファイル=20 : 感染=10 : 駆除=10 : 削除=0 : 失敗=0");
}

TEST_F(DiskRemoval, StopDuringTheWalkHandlesNoFile) {
    const std::string page = tree.File("sub\\a.vbs", BareScriptSample());
    tree.File("b.vbs", BareScriptSample());
    // Walk statuses contain the folder being walked. A stop set there is still set when the file
    // loop starts, so no file is handled, though the one listed file is counted as a target.
    host.onProcessMessages = [&] {
        if (host.statuses.back().find("sub") != std::string::npos) host.stopRequested = true;
    };
    Remove(tree.Root());
    EXPECT_EQ(host.log.lines, (Strings{StartLine(tree.Root()), EndLine(tree.Root())}));
    EXPECT_EQ(host.statuses.back(), "対象ファイル=1 : 感染=0 : 駆除=0 : 削除=0 : 失敗=0");
    EXPECT_EQ(ReadTestFile(page), BareScriptSample());
}

TEST_F(DiskRemoval, UnreadableFileEndsTheCommandWithItsLinePending) {
    const std::string locked = tree.File("a.htm", BareScriptSample());
    // Write access with only write sharing blocks reading. CheckInfection throws EFOpenError and
    // leaves the pending "path -> " line.
    const HeldFile writer(locked, GENERIC_WRITE, FILE_SHARE_WRITE);
    EXPECT_THROW(Remove(tree.Root()), EFOpenError);
    EXPECT_EQ(host.log.lines, (Strings{StartLine(tree.Root()), locked + " -> "}));
    EXPECT_EQ(host.statuses.back(), "対象ファイル=1 : 感染=0 : 駆除=0 : 削除=0 : 失敗=0");
    EXPECT_EQ(host.captions, (Strings{" - [駆除中]", ""}));
    EXPECT_FALSE(host.busy);
}

// A file that goes away or is locked by another program after the walk has
// listed it ends the command at that file, as any unreadable file does: the
// files before it are cleaned and counted, its line stays pending.
TEST_F(DiskRemoval, AFileThatVanishesOrIsLockedAfterTheWalkEndsTheCommandThere) {
    using Change = std::function<void(const std::string&, std::unique_ptr<HeldFile>&)>;
    // Each change is applied to the second walked file during the ProcessMessages after the first
    // file, when the status is "0 / 2".
    const std::pair<const char*, Change> changes[] = {
        {"vanishes", [](const std::string& path, auto&) { DeleteFileA(path.c_str()); }},
        {"is locked",
         [](const std::string& path, std::unique_ptr<HeldFile>& writer) {
             writer = std::make_unique<HeldFile>(path, GENERIC_WRITE, FILE_SHARE_WRITE);
         }},
    };
    for (const auto& [what, change] : changes) {
        tree.File("a.htm", BareScriptSample());
        tree.File("b.htm", BareScriptSample());
        const Strings order = WalkOrder(tree.Root());
        ASSERT_EQ(order.size(), 2u);
        std::unique_ptr<HeldFile> writer;
        // The host and the tree are rebuilt on each pass so the second case starts from an empty
        // log and fresh files.
        host = TestCommandHost{};
        host.onProcessMessages = [&, &change = change] {
            if (host.statuses.back() == "0 / 2") change(order[1], writer);
        };
        EXPECT_THROW(Remove(tree.Root()), EFOpenError) << what;
        EXPECT_EQ(host.log.lines,
                  (Strings{StartLine(tree.Root()), order[0] + " -> 駆除", order[1] + " -> "}))
            << what;
        EXPECT_EQ(host.statuses.back(), "対象ファイル=2 : 感染=1 : 駆除=1 : 削除=0 : 失敗=0")
            << what;
        EXPECT_FALSE(host.busy) << what;
        // The writer is released before RemoveTree so the locked file can be deleted.
        writer.reset();
        RemoveTree(tree.Root());
        MakeFolders(tree.Root());
    }
}

}  // namespace
