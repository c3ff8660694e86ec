// The verdict of cleaning one file, and deletion to the recycle bin, on the
// real file system and Wine's recycle bin (the freedesktop trash).
#include "engine/Verdict_win.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

#include "engine/TestLayouts.h"
#include "platform/Errors.h"
#include "platform/Files_win.h"
#include "platform/WidePath_win.h"
#include "tests/FixtureTree_win.h"
#include "tests/WinFixtures_win.h"

namespace {

using namespace layouts;

// Members are initialised in declaration order, so root and file, which are built from tree, must
// stay declared after it.
class Verdict : public ::testing::Test {
  protected:
    const FixtureTree tree{"C:\\qs_engine_verdict"};
    const std::string root = tree.Root();
    const std::string file = tree.Path("page.htm");

    // A folder with a target extension, which Disinfect must treat as no file at all.
    void SetUp() override { tree.Folder("folder.htm"); }
};

// A missing name and a folder both give NotFound, in word as well as in verdict.
TEST_F(Verdict, MissingFileOrFolderIsNotFound) {
    EXPECT_EQ(Disinfect(WideFromAnsi(root + "\\missing.htm"), false), FileVerdict::NotFound);
    EXPECT_EQ(DisinfectFile(WideFromAnsi(root + "\\missing.htm"), false),
              "ファイルが見つかりません");
    EXPECT_EQ(DisinfectFile(WideFromAnsi(root + "\\folder.htm"), false),
              "ファイルが見つかりません");
}

// The window's log writes exactly these words.
TEST(VerdictWord, EachVerdictHasTheWordOfTheWindowsLog) {
    // Each pair holds a verdict and the exact word that VerdictWord must return for it.
    const std::pair<FileVerdict, std::string> words[] = {
        {FileVerdict::Clean, "正常"},
        {FileVerdict::Infected, "感染"},
        {FileVerdict::NotFound, "ファイルが見つかりません"},
        {FileVerdict::NotInfected, "感染していません"},
        {FileVerdict::Removed, "駆除"},
        {FileVerdict::Failed, "失敗"},
        {FileVerdict::Deleted, "削除"},
        {FileVerdict::DeleteFailed, "削除失敗"},
        {FileVerdict::Aborted, "処理中断"},
    };
    for (const auto& [verdict, word] : words)
        EXPECT_EQ(VerdictWord(verdict), word) << static_cast<int>(verdict);
}

// A clean file gives NotInfected and stays as it was; a lone signature with no recognised layout
// gives Failed and leaves no backup; the bare script layout is rewritten and leaves its backup
// under the _Redlof suffix.
TEST_F(Verdict, FilesAreJudgedAndOnlyLayoutsRewritten) {
    struct Case {
        std::string bytes;
        std::string verdict;
        bool changed;
    };
    const Case cases[] = {
        {"<html>clean</html>\r\n", "感染していません", false},
        {"<script>ExeString = 1</script>\r\n", "失敗", false},
        {Text(Cat({{"<html>"}, BareScript(), {"</html>"}})), "駆除", true},
    };
    for (const auto& c : cases) {
        WriteTestFile(file, c.bytes);
        EXPECT_EQ(DisinfectFile(WideFromAnsi(file), false), c.verdict);
        EXPECT_EQ(ReadTestFile(file) != c.bytes, c.changed) << c.verdict;
        EXPECT_EQ(FileExists(WideFromAnsi(file + "_Redlof")), c.changed) << c.verdict;
        // Removes this case's backup so that the next case's existence check starts from none.
        DeleteFileA((file + "_Redlof").c_str());
    }
}

// While another handle holds the file open for writing, cleaning raises EFOpenError instead of
// returning a verdict.
TEST_F(Verdict, UnreadableFileRaisesTheOpenError) {
    WriteTestFile(file, "ExeString");
    const HeldFile writer(file, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    EXPECT_THROW(DisinfectFile(WideFromAnsi(file), false), EFOpenError);
}

// Run by its own test entry in a folder that Linux refuses to change: Wine's
// shell then reports the deletion done while the file stays.
TEST(ImmutableFolder, NothingIsReportedDoneThatDidNotHappen) {
    // The entry that prepares the folder names it here; without it the test has nothing to run on.
    const char* folder = std::getenv("QS_IMMUTABLE_FOLDER");
    if (!folder) GTEST_SKIP() << "runs only in a folder made immutable";
    const std::string page = WindowsPathOf(folder) + "\\page.htm";
    const std::string infected = ReadTestFile(page);
    // Makes sure the prepared infected page is there, so that the unchanged-bytes check below
    // compares real content.
    ASSERT_GT(infected.size(), 10000u);
    // With a backup and without, the verdict is Failed and the bytes stay exactly as they were.
    EXPECT_EQ(DisinfectFile(WideFromAnsi(page), false), "失敗");
    EXPECT_EQ(DisinfectFile(WideFromAnsi(page), true), "失敗");
    EXPECT_TRUE(ReadTestFile(page) == infected);
    // Wine's shell reports success here, so only the existence check in DeleteToRecycleBin turns
    // the result nonzero.
    EXPECT_NE(DeleteToRecycleBin(nullptr, WideFromAnsi(page)), 0);
    EXPECT_TRUE(FileExists(WideFromAnsi(page)));
}

// Wine's recycle bin is the freedesktop trash under XDG_DATA_HOME: the file goes to files and a
// .trashinfo record to info. The process id keeps concurrent runs from sharing a name, and both
// entries are removed at the end.
TEST_F(Verdict, DeletedFileLandsInTheRecycleBin) {
    char dataHome[MAX_PATH] = "";
    ASSERT_GT(GetEnvironmentVariableA("XDG_DATA_HOME", dataHome, sizeof dataHome), 0u);
    const std::string trash = WindowsPathOf(std::string(dataHome) + "/Trash");
    ASSERT_FALSE(trash.empty());
    const std::string name = "qs_bin_" + std::to_string(GetCurrentProcessId()) + ".htm";
    const std::string trashed = trash + "\\files\\" + name;
    const std::string info = trash + "\\info\\" + name + ".trashinfo";

    WriteTestFile(root + "\\" + name, "infected template");
    EXPECT_EQ(DeleteToRecycleBin(nullptr, WideFromAnsi(root + "\\" + name)), 0);
    EXPECT_FALSE(FileExists(WideFromAnsi(root + "\\" + name)));
    EXPECT_EQ(ReadTestFile(trashed), "infected template");
    EXPECT_TRUE(FileExists(WideFromAnsi(info)));
    DeleteFileA(trashed.c_str());
    DeleteFileA(info.c_str());
}

// The shell's failure for a name that does not exist comes back as a nonzero result.
TEST_F(Verdict, DeletingAMissingFileFails) {
    EXPECT_NE(DeleteToRecycleBin(nullptr, WideFromAnsi(root + "\\missing.htm")), 0);
}

}  // namespace
