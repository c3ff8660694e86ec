// The marker read rules and the system check against the prefix's real registry and files.
#include "system/SystemCheck.h"

#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "platform/Registry.h"
#include "system/FakeSystem_win_test.h"
#include "system/Locations.h"
#include "tests/TestLog.h"
#include "tests/WinFixtures.h"

namespace {

using namespace std::string_literals;

TEST(Registry, MarkerReadRules) {
    struct Case {
        const char* name;
        DWORD type;
        std::string data;
        bool infected;
    };
    const Case cases[] = {
        {"text", REG_SZ, "C:\\x.vbs\0"s, true},
        {"empty text", REG_SZ, "\0"s, false},
        {"size 0", REG_SZ, ""s, false},
        {"NUL first", REG_SZ, "\0abc\0"s, false},
        {"expand text naming no file", REG_EXPAND_SZ, "%NOWHERE%\\x\0"s, true},
        {"binary of size 0", REG_BINARY, ""s, false},
    };
    for (const auto& c : cases) {
        RunKeyValue value(c.type, c.data);
        EXPECT_EQ(RegistryInfected(), c.infected) << c.name;
    }
    RemoveMarkerValue();
    EXPECT_FALSE(RegistryInfected());
}

TEST(Registry, MarkerOfAnotherTypeRaises) {
    RunKeyValue value(REG_DWORD, "\1\0\0\0"s);
    try {
        RegistryInfected();
        FAIL() << "no error";
    } catch (const ERegistryException& error) {
        EXPECT_STREQ(error.what(), "'Kernel32' のデータ型が不正です");
    }
}

TEST(Registry, ReadStringKeepsTextUpToFirstNulAndDoesNotExpand) {
    RunKeyValue value(REG_EXPAND_SZ, "%WINDIR%\\a\0b\0"s);
    TRegistry registry;
    registry.RootKey = HKEY_LOCAL_MACHINE;
    ASSERT_TRUE(registry.OpenKeyReadOnly(std::string(kRunKeyPath)));
    EXPECT_EQ(registry.ReadString("Kernel32"), "%WINDIR%\\a");
    EXPECT_EQ(registry.ReadString("NoSuchValue"), "");
}

TEST(Registry, MissingKeyIsNeverCreatedAndReadsEmpty) {
    TRegistry registry;
    registry.RootKey = HKEY_LOCAL_MACHINE;
    EXPECT_FALSE(registry.OpenKey("\\Software\\QuellspurNoSuchKey", false));
    EXPECT_FALSE(registry.OpenKeyReadOnly("\\Software\\QuellspurNoSuchKey"));
    EXPECT_EQ(registry.ReadString("Kernel32"), "");
    EXPECT_FALSE(registry.DeleteValue("Kernel32"));
    HKEY key = nullptr;
    EXPECT_NE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\QuellspurNoSuchKey", 0, KEY_READ, &key),
              ERROR_SUCCESS);
}

using SystemCheck = FakeSystem;

TEST_F(SystemCheck, WritesThreeCompletedLines) {
    RunKeyValue value(REG_SZ, "C:\\nowhere.vbs\0"s);
    WriteTestFile(folderTemplate, "<html>KJ_start()</html>");
    TestLog log;
    RunSystemCheck(log, windowsDir);
    RunSystemCheck(log, windowsDir);
    const std::vector<std::string> once = {
        "レジストリをチェック -> 感染",
        "フォルダのテンプレートをチェック -> 感染",
        "OutlookExpressのテンプレートをチェック -> ファイルが見つかりません",
    };
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(log.lines, twice);
    EXPECT_EQ(log.updates, 6);  // each pending line shows before its step works
}

TEST_F(SystemCheck, CleanTemplatesAndAFolderInPlaceOfATemplate) {
    MakeFolders(folderTemplate);  // a folder named FOLDER.HTT is not the template
    MakeFolders(stationery.substr(0, stationery.rfind('\\')));
    WriteTestFile(stationery, "<html>clean</html>");
    TestLog log;
    RunSystemCheck(log, windowsDir);
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "レジストリをチェック -> 正常",
                             "フォルダのテンプレートをチェック -> ファイルが見つかりません",
                             "OutlookExpressのテンプレートをチェック -> 正常",
                         }));
}

TEST_F(SystemCheck, RegistryErrorLeavesTheLinePendingAndSkipsTheTemplates) {
    RunKeyValue value(REG_DWORD, "\1\0\0\0"s);
    TestLog log;
    EXPECT_THROW(RunSystemCheck(log, windowsDir), ERegistryException);
    EXPECT_EQ(log.lines, std::vector<std::string>{"レジストリをチェック -> "});
}

TEST_F(SystemCheck, UnreadableTemplateLeavesItsLinePending) {
    WriteTestFile(folderTemplate, "x");
    const HeldFile writer(folderTemplate, GENERIC_WRITE, FILE_SHARE_READ);
    TestLog log;
    EXPECT_THROW(RunSystemCheck(log, windowsDir), EFOpenError);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[1], "フォルダのテンプレートをチェック -> ");
}

}  // namespace
