// Loading and saving a line list as a file on the real file system.
#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "platform/StringList.h"
#include "platform/WidePath_win.h"
#include "tests/WinFixtures.h"

namespace {

class StringListFile : public ::testing::Test {
  protected:
    const std::string root = "C:\\qs_platform_lines";
    const std::string file = root + "\\list.txt";

    void SetUp() override { MakeFolders(root + "\\folder"); }
    void TearDown() override { RemoveTree(root); }
};

TEST_F(StringListFile, LoadsAndSavesWithCrLfAfterEveryLine) {
    WriteTestFile(file, "a\rb\nlast");
    TStringList list;
    list.LoadFromFile(WideFromAnsi(file));
    EXPECT_EQ(list.Lines(), (std::vector<std::string>{"a", "b", "last"}));
    list.SaveToFile(WideFromAnsi(file));
    EXPECT_EQ(ReadTestFile(file), "a\r\nb\r\nlast\r\n");
}

TEST_F(StringListFile, SaveReplacesALongerFile) {
    WriteTestFile(file, std::string(5000, 'x'));
    TStringList list;
    list.Add("short");
    list.SaveToFile(WideFromAnsi(file));
    EXPECT_EQ(ReadTestFile(file), "short\r\n");
}

TEST_F(StringListFile, FailedLoadLeavesTheListUnchanged) {
    WriteTestFile(file, "text");
    const HeldFile writer(file, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    for (const std::string& path : {file, root + "\\missing.txt", root + "\\folder"}) {
        TStringList list;
        list.Add("kept");
        try {
            list.LoadFromFile(WideFromAnsi(path));
            ADD_FAILURE() << path;
        } catch (const EFOpenError& error) {
            EXPECT_EQ(error.what(), "ファイル " + path + " は開けません");
        }
        EXPECT_EQ(list.Lines(), std::vector<std::string>{"kept"}) << path;
    }
}

TEST_F(StringListFile, FailedSaveRaisesAndKeepsAnOpenFile) {
    WriteTestFile(file, "old");
    const HeldFile reader(file, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
    TStringList list;
    list.Add("new");
    for (const std::string& path : {file, root + "\\folder", root + "\\missing\\list.txt"}) {
        try {
            list.SaveToFile(WideFromAnsi(path));
            ADD_FAILURE() << path;
        } catch (const EFCreateError& error) {
            EXPECT_EQ(error.what(), "ファイル " + path + " を作成できません");
        }
    }
    EXPECT_EQ(ReadTestFile(file), "old");
}

}  // namespace
