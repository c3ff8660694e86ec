// The system removal against the prefix's real registry and files.
#include <windows.h>
#include <gtest/gtest.h>
// after <windows.h>, whose types it uses
#include <sddl.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/Errors.h"
#include "platform/Files_win.h"
#include "platform/WidePath_win.h"
#include "system/FakeSystem_win_test.h"
#include "system/Locations.h"
#include "system/SystemRemoval_win.h"
#include "tests/TestLog.h"
#include "tests/WinFixtures_win.h"

namespace {

using namespace std::string_literals;

// The virus's lines without any tag around them.
std::string BareScriptPage() {
    // There are 10000 bytes of filler between the first line and the script lines. Cleaning keeps
    // only the opening and closing lines, as the first removal test expects.
    return "<html>\r\n" + std::string(10000, 'A') +
           "\r\nExecuteGlobal x\r\nExecute(ThisText)\r\nKJ_start()\r\n</html>\r\n";
}

// The Run key of one view opened for reading only, as it is for a user
// without elevation: its access list grants reading and nothing else until
// the fixture ends and puts the key's own list back.
class ReadOnlyRunKey {
  public:
    // Opens with only READ_CONTROL and WRITE_DAC, the rights needed to save and replace the access
    // list, in the requested view.
    explicit ReadOnlyRunKey(REGSAM view) {
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                            0, nullptr, 0, READ_CONTROL | WRITE_DAC | view, nullptr, &key_,
                            nullptr) != ERROR_SUCCESS)
            throw std::runtime_error("cannot open the Run key's security");
        // The first call, with no buffer, only reports the size the descriptor needs.
        DWORD size = 0;
        RegGetKeySecurity(key_, DACL_SECURITY_INFORMATION, nullptr, &size);
        original_.resize(size);
        if (RegGetKeySecurity(key_, DACL_SECURITY_INFORMATION, original_.data(), &size) !=
            ERROR_SUCCESS)
            throw std::runtime_error("cannot read the Run key's security");
        PSECURITY_DESCRIPTOR readOnly = nullptr;
        // SDDL for a protected list that allows key reading to everyone; the protection keeps
        // inherited entries from granting more.
        ConvertStringSecurityDescriptorToSecurityDescriptorA("D:P(A;;KR;;;WD)", SDDL_REVISION_1,
                                                             &readOnly, nullptr);
        RegSetKeySecurity(key_, DACL_SECURITY_INFORMATION, readOnly);
        // The conversion allocates the descriptor, so it is freed with LocalFree once applied.
        LocalFree(readOnly);
    }
    ReadOnlyRunKey(const ReadOnlyRunKey&) = delete;
    ReadOnlyRunKey& operator=(const ReadOnlyRunKey&) = delete;
    // The handle was opened before the list changed, so it may still write it.
    ~ReadOnlyRunKey() {
        RegSetKeySecurity(key_, DACL_SECURITY_INFORMATION, original_.data());
        RegCloseKey(key_);
    }

  private:
    HKEY key_ = nullptr;
    // The saved descriptor bytes that the destructor puts back.
    std::vector<BYTE> original_;
};

// True when the view's Run key opens for setting values. It tells whether ReadOnlyRunKey took hold
// and, at the end, whether it was undone.
bool OpensForChange(REGSAM view) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Run", 0,
                      KEY_SET_VALUE | view, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

class SystemRemoval : public FakeSystem {
  protected:
    // Runs the removal with backups on (notBackup false) and returns its log lines.
    std::vector<std::string> Run() {
        TestLog log;
        RunSystemRemoval(log, windowsDir, false);
        return log.lines;
    }
};

TEST_F(SystemRemoval, WithoutMarkerStillProcessesBothTemplates) {
    WriteTestFile(folderTemplate, BareScriptPage());
    // With no marker the registry line says not infected, yet both templates are still handled:
    // the folder template is cleaned and its original kept as the _Redlof backup.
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
    // A marker naming no file, or a value that is not a path at all, is removed. The quoted value
    // is tested whole, quotes and argument included. Only a named file with no signature keeps the
    // value, as a suspicion.
    const Case cases[] = {
        {"names no file", named, nullptr, "成功", false},
        {"text of 1 MB", std::string(1 << 20, 'x'), nullptr, "成功", false},
        {"quoted path with arguments", "\"" + named + "\" /s", "KJ_start()", "成功", false},
        {"names an infected file", named, "ExeString", "成功", false},
        {"names a clean file", named, "MsgBox 1",
         "感染の疑いが有りますが現在のバージョンでは対応できません", true},
    };
    for (const auto& c : cases) {
        // Clears the previous case's file so that a case without content names no file.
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
        // No backup appears beside the named file, since the removal only deletes the value.
        EXPECT_FALSE(FileExists(WideFromAnsi(named + "_Redlof"))) << c.name;
    }
    // A second run after the value went finds nothing.
    EXPECT_EQ(Run()[0], "レジストリから駆除 -> 感染していません");
}

TEST_F(SystemRemoval, MarkerIsRemovedFromEachViewThatHoldsIt) {
    // A zero entry means no marker in that slot: the first row holds the marker in the 32-bit view
    // alone, the second in both.
    const REGSAM views[][2] = {{KEY_WOW64_32KEY, 0}, {KEY_WOW64_64KEY, KEY_WOW64_32KEY}};
    for (const auto& holding : views) {
        // Held by pointer so each value lives until the end of its iteration; the count in the
        // message tells the rows apart.
        std::vector<std::unique_ptr<RunKeyValue>> markers;
        for (const REGSAM view : holding)
            if (view != 0)
                markers.push_back(std::make_unique<RunKeyValue>(REG_SZ, "C:\\x.vbs\0"s, view));
        EXPECT_EQ(Run()[0], "レジストリから駆除 -> 成功") << markers.size();
        EXPECT_FALSE(MarkerPresent(KEY_WOW64_64KEY));
        EXPECT_FALSE(MarkerPresent(KEY_WOW64_32KEY));
    }
}

// The two views' outcomes make one line: a failure outweighs a suspicion,
// which outweighs a success.
TEST_F(SystemRemoval, OneLineForBothViews) {
    const std::string clean = root + "\\clean.vbs";
    WriteTestFile(clean, "MsgBox 1");
    const std::string suspicion = "感染の疑いが有りますが現在のバージョンでは対応できません";
    struct Case {
        const char* name;
        std::string marker64, marker32;  // empty: no marker in that view
        bool readOnly64;
        std::string outcome;
        bool stays64, stays32;
    };
    // In "failure and suspicion" the read-only 64-bit view names a missing file, so its deletion
    // fails, while the 32-bit view names the clean file and is suspected. Failure weighs more, and
    // both values stay.
    const Case cases[] = {
        {"suspicion and removal", clean, "C:\\x.vbs", false, suspicion, true, false},
        {"removal and suspicion", "C:\\x.vbs", clean, false, suspicion, false, true},
        {"failure and removal", "C:\\x.vbs", "C:\\x.vbs", true, "失敗", true, false},
        {"failure and suspicion", "C:\\x.vbs", clean, true, "失敗", true, true},
        {"read only, no marker", "", "", true, "感染していません", false, false},
        {"read only, clean file named", clean, "", true, suspicion, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<RunKeyValue>> markers;
        if (!c.marker64.empty())
            markers.push_back(
                std::make_unique<RunKeyValue>(REG_SZ, c.marker64 + '\0', KEY_WOW64_64KEY));
        if (!c.marker32.empty())
            markers.push_back(
                std::make_unique<RunKeyValue>(REG_SZ, c.marker32 + '\0', KEY_WOW64_32KEY));
        std::vector<std::string> lines;
        {
            // The inner scope restores the key's list before the checks below and before the next
            // case, even when the assertion ends the test.
            std::unique_ptr<ReadOnlyRunKey> readOnly;
            if (c.readOnly64) {
                readOnly = std::make_unique<ReadOnlyRunKey>(KEY_WOW64_64KEY);
                // Without this, the failure cases would run on a writable key.
                ASSERT_FALSE(OpensForChange(KEY_WOW64_64KEY));
            }
            lines = Run();
        }
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0], "レジストリから駆除 -> " + c.outcome);
        EXPECT_EQ(MarkerPresent(KEY_WOW64_64KEY), c.stays64);
        EXPECT_EQ(MarkerPresent(KEY_WOW64_32KEY), c.stays32);
        // The named clean file is only read, in every case.
        EXPECT_EQ(ReadTestFile(clean), "MsgBox 1");
    }
    // After all cases the key takes changes again, so each ReadOnlyRunKey put its list back.
    EXPECT_TRUE(OpensForChange(KEY_WOW64_64KEY));
}

TEST_F(SystemRemoval, MarkerOfAnotherTypeEndsTheCommandAndLeavesTheValue) {
    for (const REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
        // A REG_DWORD marker in either view makes the removal throw: only the pending registry
        // line is logged, and the value stays.
        RunKeyValue value(REG_DWORD, "\1\0\0\0"s, view);
        TestLog log;
        EXPECT_THROW(RunSystemRemoval(log, windowsDir, false), ERegistryException);
        EXPECT_EQ(log.lines, std::vector<std::string>{"レジストリから駆除 -> "});
        EXPECT_TRUE(MarkerPresent(view));
    }
}

}  // namespace
