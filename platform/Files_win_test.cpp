// File existence and whole-file reading against the real file system.
#include "platform/Files_win.h"

#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "platform/WidePath_win.h"
#include "tests/WinFixtures_win.h"

namespace {

using namespace std::string_literals;

class Files : public ::testing::Test {
  protected:
    const std::string root = "C:\\qs_platform_files";
    const std::string file = root + "\\a.htm";

    void SetUp() override { MakeFolders(root + "\\folder"); }
    void TearDown() override { RemoveTree(root); }
};

TEST_F(Files, ExistsForFilesOnly) {
    WriteTestFile(file, "x");
    EXPECT_TRUE(FileExists(WideFromAnsi(file)));
    EXPECT_FALSE(FileExists(WideFromAnsi(root + "\\folder")));
    EXPECT_FALSE(FileExists(WideFromAnsi(root + "\\missing.htm")));
}

TEST_F(Files, ReadsEveryByteOfALargeFile) {
    std::string bytes = "a\0b\r\n"s;
    for (int i = 0; bytes.size() < 300000; ++i) bytes += std::to_string(i) + "\n";
    WriteTestFile(file, bytes);
    EXPECT_EQ(ReadFileBytes(WideFromAnsi(file)), bytes);
}

TEST_F(Files, ReadsWhileAnotherProgramReads) {
    WriteTestFile(file, "text");
    const HeldFile reader(file, GENERIC_READ, FILE_SHARE_READ);
    EXPECT_EQ(ReadFileBytes(WideFromAnsi(file)), "text");
}

TEST_F(Files, CannotOpenRaisesWithThePath) {
    WriteTestFile(file, "text");
    const HeldFile writer(file, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    for (const std::string& path : {root + "\\missing.htm", root + "\\folder", file}) {
        try {
            ReadFileBytes(WideFromAnsi(path));
            ADD_FAILURE() << path;
        } catch (const EFOpenError& error) {
            EXPECT_EQ(error.what(), "ファイル " + path + " は開けません");
        }
    }
}

}  // namespace
