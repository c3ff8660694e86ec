// The system removal against the prefix's real registry and files.
#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/WidePath_win.h"
#include "system/FakeSystem_win_test.h"
#include "system/Locations.h"
#include "system/SystemCheck.h"
#include "tests/TestLog.h"
#include "tests/WinFixtures.h"

namespace {

using namespace std::string_literals;

// The virus's lines without any tag around them.
std::string BareScriptPage() {
    return "<html>\r\n" + std::string(10000, 'A') +
           "\r\nExecuteGlobal x\r\nExecute(ThisText)\r\nKJ_start()\r\n</html>\r\n";
}

bool MarkerPresent() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Run", 0,
                      KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    const bool present =
        RegQueryValueExA(key, "Kernel32", nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    return present;
}

class SystemRemoval : public FakeSystem {
protected:
    std::vector<std::string> Run() {
        TestLog log;
        RunSystemRemoval(log, windowsDir, false);
        return log.lines;
    }
};

TEST_F(SystemRemoval, WithoutMarkerStillProcessesBothTemplates) {
    WriteTestFile(folderTemplate, BareScriptPage());
    EXPECT_EQ(Run(), (std::vector<std::string>{
                         "レジストリから駆除 -> 感染していません",
                         folderTemplate + " -> 駆除",
                         stationery + " -> ファイルが見つかりません",
                     }));
    EXPECT_EQ(ReadTestFile(folderTemplate), "<html>\r\n</html>\r\n");
    EXPECT_EQ(ReadTestFile(folderTemplate + "_Redlof"), BareScriptPage());
}

TEST_F(SystemRemoval, MarkerOutcomes) {
    const std::string named = root + "\\named.vbs";
    struct Case {
        const char* name;
        std::string marker;
        const char* fileContent;  // nullptr: no file of that name
        std::string outcome;
        bool markerStays;
    };
    const Case cases[] = {
        {"names no file", named, nullptr, "成功", false},
        {"quoted path with arguments", "\"" + named + "\" /s", "KJ_start()", "成功", false},
        {"names an infected file", named, "ExeString", "成功", false},
        {"names a clean file", named, "MsgBox 1",
         "感染の疑いが有りますが現在のバージョンでは対応できません", true},
    };
    for (const auto& c : cases) {
        DeleteFileA(named.c_str());
        if (c.fileContent != nullptr) WriteTestFile(named, c.fileContent);
        RunKeyValue value(REG_SZ, c.marker + '\0');
        const auto lines = Run();
        ASSERT_EQ(lines.size(), 3u) << c.name;
        EXPECT_EQ(lines[0], "レジストリから駆除 -> " + c.outcome) << c.name;
        EXPECT_EQ(MarkerPresent(), c.markerStays) << c.name;
        // The file that the marker names is only read.
        if (c.fileContent != nullptr) {
            EXPECT_EQ(ReadTestFile(named), c.fileContent) << c.name;
        }
        EXPECT_FALSE(FileExists(WideFromAnsi(named + "_Redlof"))) << c.name;
    }
    // A second run after the value went finds nothing.
    EXPECT_EQ(Run()[0], "レジストリから駆除 -> 感染していません");
}

TEST_F(SystemRemoval, MarkerOfAnotherTypeEndsTheCommandAndLeavesTheValue) {
    RunKeyValue value(REG_DWORD, "\1\0\0\0"s);
    TestLog log;
    EXPECT_THROW(RunSystemRemoval(log, windowsDir, false), ERegistryException);
    EXPECT_EQ(log.lines, std::vector<std::string>{"レジストリから駆除 -> "});
    EXPECT_TRUE(MarkerPresent());
}

}  // namespace
