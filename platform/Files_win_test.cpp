// File existence and whole-file reading against the real file system.
#include "platform/Files_win.h"

#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "platform/StringList.h"
#include "platform/WidePath_win.h"
#include "tests/FixtureTree_win.h"
#include "tests/WinFixtures_win.h"

namespace {

using namespace std::string_literals;

class Files : public ::testing::Test {
  protected:
    const FixtureTree tree{"C:\\qs_platform_files"};
    const std::string root = tree.Root();
    const std::string file = tree.Path("a.htm");

    // "folder" is a path that exists but is not a file, so it is used to test both FileExists and
    // a failing open.
    void SetUp() override { tree.Folder("folder"); }
};

TEST_F(Files, ExistsForFilesOnly) {
    WriteTestFile(file, "x");
    EXPECT_TRUE(FileExists(WideFromAnsi(file)));
    EXPECT_FALSE(FileExists(WideFromAnsi(root + "\\folder")));
    EXPECT_FALSE(FileExists(WideFromAnsi(root + "\\missing.htm")));
}

TEST_F(Files, ReadsEveryByteOfALargeFile) {
    // The bytes hold a NUL and a CR LF, and the loop goes past 300000 bytes. That is more than the
    // 1 << 18 (262144) byte buffer ReadFileChunks reuses, so the read must join at least two
    // chunks.
    std::string bytes = "a\0b\r\n"s;
    for (int i = 0; bytes.size() < 300000; ++i) bytes += std::to_string(i) + "\n";
    WriteTestFile(file, bytes);
    EXPECT_EQ(ReadFileBytes(WideFromAnsi(file)), bytes);
}

TEST_F(Files, ReadsWhileAnotherProgramReads) {
    WriteTestFile(file, "text");
    // The file is held open for reading with read sharing only. The reader's own open asks for
    // read access and shares reading, so both opens can stand at once.
    const HeldFile reader(file, GENERIC_READ, FILE_SHARE_READ);
    EXPECT_EQ(ReadFileBytes(WideFromAnsi(file)), "text");
}

TEST_F(Files, CannotOpenRaisesWithThePath) {
    WriteTestFile(file, "text");
    // The file is held open for writing. The reader shares only reading, so its open fails on this
    // file, just as it does on the missing file and on the folder.
    const HeldFile writer(file, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    for (const std::string& path : {root + "\\missing.htm", root + "\\folder", file}) {
        try {
            ReadFileBytes(WideFromAnsi(path));
            ADD_FAILURE() << path;
        } catch (const EFOpenError& error) {
            // The message carries the path's ANSI form in place of "%s".
            EXPECT_EQ(error.what(), "ファイル " + path + " は開けません");
        }
    }
}

// Loading a line list reads the file through the same call.
using StringListFile = Files;

TEST_F(StringListFile, LoadsEveryKindOfLineBreak) {
    WriteTestFile(file, "a\rb\nlast");
    TStringList list;
    list.LoadFromFile(WideFromAnsi(file));
    // A lone CR and a lone LF each end a line, and the last line is kept without a break after it.
    EXPECT_EQ(list.Lines(), (std::vector<std::string>{"a", "b", "last"}));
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
        // LoadFromFile calls SetText only after ReadFileBytes returns, so a throw leaves the
        // list's lines as they were.
        EXPECT_EQ(list.Lines(), std::vector<std::string>{"kept"}) << path;
    }
}

}  // namespace
