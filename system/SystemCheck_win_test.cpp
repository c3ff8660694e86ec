// The marker read rules and the system check against the prefix's real registry and files.
#include "system/SystemCheck_win.h"

#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "platform/Registry_win.h"
#include "system/FakeSystem_win_test.h"
#include "system/Locations.h"
#include "tests/TestLog.h"
#include "tests/WinFixtures_win.h"

namespace {

using namespace std::string_literals;

// Both registry views, 64-bit first; each marker test repeats its cases in each.
const REGSAM kViews[] = {KEY_WOW64_64KEY, KEY_WOW64_32KEY};

const char* ViewName(REGSAM view) {
    return view == KEY_WOW64_32KEY ? "32-bit view" : "64-bit view";
}

TEST(Registry, MarkerReadRules) {
    struct Case {
        const char* name;
        DWORD type;
        std::string data;
        bool infected;
    };
    // Only the text before the first NUL counts, so "\0abc\0" reads as empty and as no marker.
    // Expandable text is taken as it stands, so a value naming an unset variable still marks
    // infection, and so does 1 MB of text.
    const Case cases[] = {
        {"text", REG_SZ, "C:\\x.vbs\0"s, true},
        {"empty text", REG_SZ, "\0"s, false},
        {"size 0", REG_SZ, ""s, false},
        {"NUL first", REG_SZ, "\0abc\0"s, false},
        {"expand text naming no file", REG_EXPAND_SZ, "%NOWHERE%\\x\0"s, true},
        {"expand text of size 0", REG_EXPAND_SZ, ""s, false},
        {"text of 1 MB", REG_SZ, std::string(1 << 20, 'x') + '\0', true},
    };
    for (const REGSAM view : kViews) {
        for (const auto& c : cases) {
            RunKeyValue value(c.type, c.data, view);
            EXPECT_EQ(RegistryInfected(), c.infected) << c.name << ", " << ViewName(view);
        }
        // With the value removed, the check in this view must read no marker at all, whatever the
        // last case left.
        RemoveMarkerValue();
        EXPECT_FALSE(RegistryInfected());
    }
}

// Data of size 0 reads as no marker whatever its type; any other type that
// holds data is an error, in either view.
TEST(Registry, MarkerOfEveryOtherType) {
    // Every type other than REG_SZ and REG_EXPAND_SZ that these tests try. Each must read as no
    // marker when empty and as an error otherwise.
    const std::pair<const char*, DWORD> types[] = {
        {"REG_NONE", REG_NONE},
        {"REG_BINARY", REG_BINARY},
        {"REG_DWORD", REG_DWORD},
        {"REG_DWORD_BIG_ENDIAN", REG_DWORD_BIG_ENDIAN},
        {"REG_LINK", REG_LINK},
        {"REG_MULTI_SZ", REG_MULTI_SZ},
        {"REG_RESOURCE_LIST", REG_RESOURCE_LIST},
        {"REG_QWORD", REG_QWORD},
    };
    for (const REGSAM view : kViews) {
        for (const auto& [name, type] : types) {
            SCOPED_TRACE(std::string(name) + ", " + ViewName(view));
            {
                RunKeyValue empty(type, ""s, view);
                EXPECT_FALSE(RegistryInfected());
            }
            // A short text ended by two NULs, and 1 MB of bytes of value 1: neither the size nor
            // the content makes a wrong type acceptable.
            for (const std::string& data : {"C:\\x.vbs\0\0"s, std::string(1 << 20, '\1')}) {
                RunKeyValue value(type, data, view);
                try {
                    RegistryInfected();
                    // Reached only when the check returned instead of throwing; the size tells
                    // which data it was.
                    ADD_FAILURE() << "no error for " << data.size() << " bytes";
                } catch (const ERegistryException& error) {
                    EXPECT_STREQ(error.what(), "'Kernel32' のデータ型が不正です");
                }
            }
        }
    }
}

TEST(Registry, MarkerInEitherViewIsFound) {
    for (const REGSAM view : kViews) {
        RunKeyValue value(REG_SZ, "C:\\x.vbs\0"s, view);
        EXPECT_TRUE(RegistryInfected()) << ViewName(view);
    }
    // Text in one view and none in the other.
    RunKeyValue empty(REG_SZ, "\0"s, KEY_WOW64_64KEY);
    RunKeyValue text(REG_SZ, "C:\\x.vbs\0"s, KEY_WOW64_32KEY);
    EXPECT_TRUE(RegistryInfected());
}

TEST(Registry, ReadStringKeepsTextUpToFirstNulAndDoesNotExpand) {
    // Data "%WINDIR%\a\0b\0" reads as "%WINDIR%\a": the variable is not expanded, and the part
    // after the first NUL is dropped.
    RunKeyValue value(REG_EXPAND_SZ, "%WINDIR%\\a\0b\0"s);
    TRegistry registry;
    registry.RootKey = HKEY_LOCAL_MACHINE;
    ASSERT_TRUE(registry.OpenKeyReadOnly(std::string(RunKeyPath)));
    EXPECT_EQ(registry.ReadString("Kernel32"), L"%WINDIR%\\a");
    // A missing value reads as an empty string.
    EXPECT_EQ(registry.ReadString("NoSuchValue"), L"");
}

TEST(Registry, ReadStringKeepsCharactersOutsideTheCodePage) {
    // A euro sign and an emoji outside the Basic Multilingual Plane; the emoji takes two wchar_t,
    // so the text is 14 units in all.
    const std::wstring text = L"C:\\\u20acuro\\\U0001F600.vbs";
    HKEY key = nullptr;
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", 0,
                        nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    // Written through the wide API so the bytes are UTF-16. The size counts the closing NUL: (14 +
    // 1) * 2 = 30 bytes.
    RegSetValueExW(key, L"Kernel32", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    TRegistry registry;
    registry.RootKey = HKEY_LOCAL_MACHINE;
    ASSERT_TRUE(registry.OpenKeyReadOnly(std::string(RunKeyPath)));
    EXPECT_EQ(registry.ReadString("Kernel32"), text);
    // This value was written without RunKeyValue, so it is removed here by hand.
    RemoveMarkerValue();
}

TEST(Registry, MissingKeyIsNeverCreatedAndReadsEmpty) {
    TRegistry registry;
    registry.RootKey = HKEY_LOCAL_MACHINE;
    // Opening without creation fails for a missing key, and so does opening read-only.
    EXPECT_FALSE(registry.OpenKey("\\Software\\QuellspurNoSuchKey", false));
    EXPECT_FALSE(registry.OpenKeyReadOnly("\\Software\\QuellspurNoSuchKey"));
    // With no key open, reading gives an empty string and deleting reports false.
    EXPECT_EQ(registry.ReadString("Kernel32"), L"");
    EXPECT_FALSE(registry.DeleteValue("Kernel32"));
    HKEY key = nullptr;
    // The direct Win32 open confirms that none of the calls above created the key.
    EXPECT_NE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\QuellspurNoSuchKey", 0, KEY_READ, &key),
              ERROR_SUCCESS);
}

using SystemCheck = FakeSystem;

TEST_F(SystemCheck, WritesThreeCompletedLines) {
    // A marker naming a missing file still counts as infection, and a template holding KJ_start()
    // is infected; the stationery is absent.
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
    // Two runs on one log must give the same three lines twice, since the check changes nothing
    // that its second run would see.
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(log.lines, twice);
    EXPECT_EQ(log.updates, 6);  // each pending line shows before its step works
}

TEST_F(SystemCheck, CleanTemplatesAndAFolderInPlaceOfATemplate) {
    MakeFolders(folderTemplate);  // a folder named FOLDER.HTT is not the template
    // Only the stationery's folder is made, so the file written next is the one clean template.
    // With no marker, the registry reads clean.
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
    // A REG_DWORD marker makes the registry step throw. Its line stays pending, ending in the
    // arrow with no result, and neither template line is written.
    RunKeyValue value(REG_DWORD, "\1\0\0\0"s);
    TestLog log;
    EXPECT_THROW(RunSystemCheck(log, windowsDir), ERegistryException);
    EXPECT_EQ(log.lines, std::vector<std::string>{"レジストリをチェック -> "});
}

TEST_F(SystemCheck, UnreadableTemplateLeavesItsLinePending) {
    WriteTestFile(folderTemplate, "x");
    // While this handle, opened for writing with read sharing only, holds the template, the check
    // fails to open it.
    const HeldFile writer(folderTemplate, GENERIC_WRITE, FILE_SHARE_READ);
    TestLog log;
    EXPECT_THROW(RunSystemCheck(log, windowsDir), EFOpenError);
    // The registry line completes, the folder template's line is left pending, and the stationery
    // is never reached.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[1], "フォルダのテンプレートをチェック -> ");
}

}  // namespace
