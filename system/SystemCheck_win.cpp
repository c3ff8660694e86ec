// The system check: the marker value and the two templates, read only.
#include "system/SystemCheck_win.h"

#include "engine/CheckInfection_win.h"
#include "engine/Verdict_win.h"
#include "platform/Files_win.h"
#include "platform/Registry_win.h"
#include "platform/WidePath_win.h"
#include "system/Locations.h"

namespace {

// Completes the pending line with one word: not found if the file is absent, otherwise infected
// when CheckInfection returns 1 or more, and clean for anything lower.
void CheckTemplate(ActivityLog& log, const char* pendingText, const std::wstring& path) {
    PendingLine line(log, pendingText);
    if (!FileExists(path))
        line.Complete(VerdictWord(FileVerdict::NotFound));
    else
        line.Complete(
            VerdictWord(CheckInfection(path) >= 1 ? FileVerdict::Infected : FileVerdict::Clean));
}

}  // namespace

bool RegistryInfected() {
    // The registry views are tried in turn; the first view whose marker value reads as non-empty
    // ends the search with true.
    for (const REGSAM view : kRegistryViews) {
        TRegistry registry(KEY_ALL_ACCESS | view);
        // The root key is set before the key is opened, so the Run key path is taken below
        // HKEY_LOCAL_MACHINE.
        registry.RootKey = HKEY_LOCAL_MACHINE;
        registry.OpenKeyReadOnly(std::string(RunKeyPath));
        if (!registry.ReadString(std::string(kMarkerValue)).empty()) return true;
    }
    return false;
}

void RunSystemCheck(ActivityLog& log, std::string_view windowsDir) {
    {
        PendingLine line(log, "レジストリをチェック");
        line.Complete(VerdictWord(RegistryInfected() ? FileVerdict::Infected : FileVerdict::Clean));
    }
    // Both template paths are built in ANSI form from the Windows directory and then widened for
    // the file checks.
    CheckTemplate(log, "フォルダのテンプレートをチェック",
                  WideFromAnsi(FolderTemplateOf(windowsDir)));
    CheckTemplate(log, "OutlookExpressのテンプレートをチェック",
                  WideFromAnsi(StationeryOf(windowsDir)));
}
