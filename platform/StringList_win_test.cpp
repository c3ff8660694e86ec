// Loading a line list from a file on the real file system.
#include "platform/StringList.h"

#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "platform/WidePath_win.h"
#include "tests/WinFixtures_win.h"

namespace {

class StringListFile : public ::testing::Test {
  protected:
    // A fixed folder on drive C: SetUp makes it with a subfolder named folder, and TearDown
    // removes the whole tree after every test.
    const std::string root = "C:\\qs_platform_lines";
    const std::string file = root + "\\list.txt";

    void SetUp() override { MakeFolders(root + "\\folder"); }
    void TearDown() override { RemoveTree(root); }
};

TEST_F(StringListFile, LoadsEveryKindOfLineBreak) {
    // A lone CR, a lone LF and no break after the last line.
    WriteTestFile(file, "a\rb\nlast");
    TStringList list;
    list.LoadFromFile(WideFromAnsi(file));
    EXPECT_EQ(list.Lines(), (std::vector<std::string>{"a", "b", "last"}));
}

TEST_F(StringListFile, FailedLoadLeavesTheListUnchanged) {
    WriteTestFile(file, "text");
    // The file stays open for writing during every load; the header says the load refuses other
    // writers, so opening this file fails.
    const HeldFile writer(file, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    // Three failing opens in turn: the file held for writing, a file that does not exist, and a
    // folder; each must raise and keep the one line.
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

}  // namespace
