// Cleaning infected files on the real file system: backups, attributes, and
// failures that must leave the file as it was.
#include "engine/VirusCode_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/TestLayouts.h"
#include "platform/WidePath_win.h"
#include "tests/WideFixtures_win.h"
#include "tests/WinFixtures_win.h"

namespace {

using namespace layouts;
using Names = std::vector<std::string>;

constexpr DWORD kProtected =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

class CleanFile : public ::testing::Test {
  protected:
    const std::string root = "C:\\qs_engine_clean";
    const std::string file = root + "\\page.htm";
    const std::string backup = file + "_Redlof";
    // Lone LF line breaks and no final break: the cleaned file has CR LF everywhere.
    const std::string infected = [] {
        std::string text = Text(BodyAttributePage(), "\n");
        text.pop_back();
        return text;
    }();
    const std::string cleaned = Text(BodyAttributePageCleaned());

    void SetUp() override { Reset(); }
    void TearDown() override { RemoveTree(root); }

    void Reset(DWORD attributes = 0, const std::string& oldBackup = "") {
        RemoveTree(root);
        MakeFolders(root);
        WriteTestFile(file, infected);
        if (!oldBackup.empty()) WriteTestFile(backup, oldBackup);
        if (attributes) SetFileAttributesA(file.c_str(), attributes);
    }
    DWORD Protection(const std::string& path) const {
        return GetFileAttributesA(path.c_str()) & kProtected;
    }
    // Every name in the folder: a temporary file left behind shows here.
    Names Entries() const {
        Names names;
        WIN32_FIND_DATAA entry;
        const HANDLE find = FindFirstFileA((root + "\\*").c_str(), &entry);
        if (find == INVALID_HANDLE_VALUE) return names;
        do {
            const std::string name = entry.cFileName;
            if (name != "." && name != "..") names.push_back(name);
        } while (FindNextFileA(find, &entry));
        FindClose(find);
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(CleanFile, KeepsTheInfectedFileAsBackup) {
    EXPECT_TRUE(RemoveVirusCode(WideFromAnsi(file), false));
    EXPECT_EQ(ReadTestFile(file), cleaned);
    EXPECT_EQ(ReadTestFile(backup), infected);
    EXPECT_EQ(Entries(), (Names{"page.htm", "page.htm_Redlof"}));
}

TEST_F(CleanFile, BackupNameTakenRewritesInPlaceAndKeepsTheOlderBackup) {
    Reset(0, "older backup");
    EXPECT_TRUE(RemoveVirusCode(WideFromAnsi(file), false));
    EXPECT_EQ(ReadTestFile(file), cleaned);
    EXPECT_EQ(ReadTestFile(backup), "older backup");
    EXPECT_EQ(Entries(), (Names{"page.htm", "page.htm_Redlof"}));
}

TEST_F(CleanFile, WithoutBackupReplacesInPlace) {
    EXPECT_TRUE(RemoveVirusCode(WideFromAnsi(file), true));
    EXPECT_EQ(ReadTestFile(file), cleaned);
    EXPECT_EQ(Entries(), Names{"page.htm"});
}

TEST_F(CleanFile, RestoresTheAttributesBehindTheBackup) {
    for (const DWORD attributes :
         {FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM,
          FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN}) {
        Reset(attributes);
        EXPECT_TRUE(RemoveVirusCode(WideFromAnsi(file), false)) << attributes;
        EXPECT_EQ(Protection(file), attributes);
        EXPECT_EQ(Protection(backup), attributes);
        EXPECT_EQ(ReadTestFile(file), cleaned) << attributes;
        EXPECT_EQ(ReadTestFile(backup), infected) << attributes;
    }
}

// Windows refuses to re-create a protected file in place; so does the program,
// with or without the platform's help.
TEST_F(CleanFile, ProtectedFileIsNotReplacedInPlace) {
    struct Case {
        DWORD attributes;
        bool notBackup;
        std::string oldBackup;
    };
    const Case cases[] = {
        {FILE_ATTRIBUTE_READONLY, true, ""},
        {FILE_ATTRIBUTE_HIDDEN, true, ""},
        {FILE_ATTRIBUTE_SYSTEM, true, ""},
        {FILE_ATTRIBUTE_READONLY, false, "older backup"},
    };
    for (const auto& c : cases) {
        Reset(c.attributes, c.oldBackup);
        EXPECT_FALSE(RemoveVirusCode(WideFromAnsi(file), c.notBackup)) << c.attributes;
        EXPECT_EQ(Protection(file), c.attributes);
        EXPECT_EQ(ReadTestFile(file), infected) << c.attributes;
        const Names expected =
            c.oldBackup.empty() ? Names{"page.htm"} : Names{"page.htm", "page.htm_Redlof"};
        EXPECT_EQ(Entries(), expected);
        if (!c.oldBackup.empty()) {
            EXPECT_EQ(ReadTestFile(backup), c.oldBackup);
        }
    }
}

// A power cut while a page was cleaned leaves the temporary file, named
// after the page; the next cleaning of the page replaces it and leaves none.
TEST_F(CleanFile, LeftoverOfAnInterruptedCleaningIsReplaced) {
    WriteTestFile(file + ".quellspur-cleaning.tmp", "half written");
    EXPECT_TRUE(RemoveVirusCode(WideFromAnsi(file), false));
    EXPECT_EQ(ReadTestFile(file), cleaned);
    EXPECT_EQ(ReadTestFile(backup), infected);
    EXPECT_EQ(Entries(), (Names{"page.htm", "page.htm_Redlof"}));
}

TEST_F(CleanFile, NamesOutsideTheCodePageAndLongPathsAreCleaned) {
    const std::wstring folder =
        WideFromAnsi(root) + L"\\" + std::wstring(120, L'x') + L"\\" + std::wstring(120, L'y');
    for (const std::wstring& page :
         {WideFromAnsi(root) + L"\\\u20acuro.htm", WideFromAnsi(root) + L"\\\U0001F600.htm",
          folder + L"\\\uc5b4.htm"}) {
        WriteTestFile(page, infected);
        EXPECT_TRUE(RemoveVirusCode(page, false)) << AnsiFromWide(page);
        EXPECT_EQ(ReadTestFile(page), cleaned) << AnsiFromWide(page);
        EXPECT_EQ(ReadTestFile(page + L"_Redlof"), infected) << AnsiFromWide(page);
    }
    EXPECT_EQ(FolderNames(folder),
              (std::vector<std::wstring>{L"\uc5b4.htm", L"\uc5b4.htm_Redlof"}));
}

TEST_F(CleanFile, FileInUseIsLeftAsItWas) {
    // Another program reads the file and lets nobody rename or replace it.
    const HeldFile reader(file, GENERIC_READ, FILE_SHARE_READ);
    for (const bool notBackup : {false, true}) {
        EXPECT_FALSE(RemoveVirusCode(WideFromAnsi(file), notBackup)) << notBackup;
        EXPECT_EQ(ReadTestFile(file), infected);
        EXPECT_EQ(Entries(), Names{"page.htm"});
    }
}

// Another program has the file open and lets it be deleted, but an open file
// cannot be replaced: the final rename fails after the backup was made, and
// the backup goes again. (Wine removes the name only when that program lets
// go of the file, as Windows did before its POSIX-style deletion.)
TEST_F(CleanFile, RefusedReplaceTakesTheNewBackupBack) {
    for (const bool notBackup : {false, true}) {
        {
            const HeldFile reader(file, GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
            EXPECT_FALSE(RemoveVirusCode(WideFromAnsi(file), notBackup)) << notBackup;
            EXPECT_EQ(ReadTestFile(file), infected);
        }
        EXPECT_EQ(Entries(), Names{"page.htm"}) << notBackup;
    }
}

// Run by its own test entry under a limit on the size of the files that the
// process may write (QS_FILE_SIZE_LIMIT bytes): the infected file fits below
// the limit, its cleaned form, made longer by the CR LF line breaks, does not,
// so the write of the new content really fails halfway.
TEST_F(CleanFile, FailedWriteLeavesTheFileWhole) {
    const char* limitText = std::getenv("QS_FILE_SIZE_LIMIT");
    if (!limitText) GTEST_SKIP() << "runs only under a file size limit";
    const size_t limit = std::strtoul(limitText, nullptr, 10);
    const std::string userLines = Text(Lines(limit * 2 / 5, "a"), "\n");
    const std::string page = Text(BodyAttributePage(), "\n") + userLines;
    ASSERT_LT(page.size(), limit);
    ASSERT_GT(cleaned.size() + userLines.size() * 3 / 2, limit);

    for (const bool notBackup : {false, true}) {
        WriteTestFile(file, page);
        EXPECT_FALSE(RemoveVirusCode(WideFromAnsi(file), notBackup)) << notBackup;
        // Compared as a whole: a line diff of the two large texts would take long.
        EXPECT_TRUE(ReadTestFile(file) == page) << notBackup;
        EXPECT_EQ(Entries(), Names{"page.htm"});
    }
}

// A full disk: the page and its cleaned form cannot both be held by the
// small file system in QS_FULL_DISK_FOLDER, so the cleaning write runs out of
// space halfway. The page stays whole, no backup and no temporary file stay.
TEST(FullDisk, CleaningFailsAndLeavesThePageWhole) {
    const char* folder = std::getenv("QS_FULL_DISK_FOLDER");
    const char* sizeText = std::getenv("QS_FULL_DISK_SIZE");
    if (!folder || !sizeText) GTEST_SKIP() << "runs only on a small file system of its own";
    const size_t size = std::strtoul(sizeText, nullptr, 10);
    const std::string root = WindowsPathOf(folder);
    const std::string file = root + "\\page.htm";
    const std::string page =
        Text(BodyAttributePage()) + Text(Lines(size * 7 / 10 / 80, std::string(78, 'u')));
    ASSERT_GT(page.size() * 2, size) << "the cleaned copy must not fit beside the page";

    for (const bool notBackup : {false, true}) {
        WriteTestFile(file, page);
        EXPECT_FALSE(RemoveVirusCode(WideFromAnsi(file), notBackup)) << notBackup;
        EXPECT_TRUE(ReadTestFile(file) == page) << notBackup;
        EXPECT_EQ(EntryNames(root), (Names{".", "..", "page.htm"})) << notBackup;
    }
}

}  // namespace
