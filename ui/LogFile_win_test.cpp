/*
 * Runs SaveLogText against real files in a temporary folder: exact bytes written, silent
 * replacement, and false for unwritable, protected or in-use targets with the old content kept.
 */
#include "ui/LogFile_win.h"

#include <windows.h>
#include <gtest/gtest.h>

#include "tests/FixtureTree_win.h"
#include "tests/WinFixtures_win.h"

namespace {

std::string TempFolder() {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    return temp;
}

class SaveLogTextTest : public ::testing::Test {
  protected:
    // Members initialise in declaration order, so the tree exists before its root path is read
    // into folder.
    const FixtureTree tree{TempFolder() + "qs_logfile_test"};
    const std::string folder = tree.Root();
};

TEST_F(SaveLogTextTest, WritesTheTextUnchanged) {
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty.txt", ""},
        {"two.txt", "レジストリをチェック -> 正常\r\nC:\\web\\表.htm -> 感染\r\n"},
        {"bytes.log", std::string("a\0b\r\n\xFF\n", 7)},
    };
    for (const auto& c : cases) {
        const std::string path = folder + "\\" + c.name;
        EXPECT_TRUE(SaveLogText(path, c.text)) << c.name;
        EXPECT_EQ(ReadTestFile(path), c.text) << c.name;
    }
}

TEST_F(SaveLogTextTest, ReplacesAnExistingFileWithoutAsking) {
    const std::string path = folder + "\\Redlof.txt";
    // The old file is longer than the new text, so a match shows it was truncated, not overwritten
    // in place.
    WriteTestFile(path, std::string(5000, 'x'));
    EXPECT_TRUE(SaveLogText(path, "one line\r\n"));
    EXPECT_EQ(ReadTestFile(path), "one line\r\n");
    EXPECT_TRUE(SaveLogText(path, ""));
    EXPECT_EQ(ReadTestFile(path), "");
}

TEST_F(SaveLogTextTest, FailsOnTargetsThatCannotBeWritten) {
    const std::string subfolder = folder + "\\folder.txt";
    MakeFolders(subfolder);
    EXPECT_FALSE(SaveLogText(subfolder, "x\r\n"));
    // The parent folder is missing; the save must fail without creating it, as the next line
    // checks.
    EXPECT_FALSE(SaveLogText(folder + "\\missing\\Redlof.txt", "x\r\n"));
    EXPECT_EQ(GetFileAttributesA((folder + "\\missing").c_str()), INVALID_FILE_ATTRIBUTES);
}

// Windows refuses to re-create these files with normal attributes; Wine would
// replace them, so the refusal is the program's own.
TEST_F(SaveLogTextTest, LeavesReadOnlyHiddenAndSystemFilesAlone) {
    for (DWORD attribute :
         {FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM}) {
        // Each attribute gets its own file name, so one pass's protected file cannot affect the
        // next.
        const std::string path = folder + "\\kept" + std::to_string(attribute) + ".txt";
        WriteTestFile(path, "old log\r\n");
        SetFileAttributesA(path.c_str(), attribute);
        EXPECT_FALSE(SaveLogText(path, "new log\r\n")) << attribute;
        EXPECT_EQ(ReadTestFile(path), "old log\r\n") << attribute;
    }
}

TEST_F(SaveLogTextTest, FailsWhenTheFileIsInUse) {
    const std::string path = folder + "\\Redlof.txt";
    WriteTestFile(path, "old log\r\n");
    // The file is held open with read sharing only, so the save's request for write access cannot
    // open it.
    HANDLE open = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    ASSERT_NE(open, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(SaveLogText(path, "new log\r\n"));
    CloseHandle(open);
    EXPECT_EQ(ReadTestFile(path), "old log\r\n");
}

}  // namespace
