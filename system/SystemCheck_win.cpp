// The system check: the marker value and the two templates, read only.
#include "system/SystemCheck.h"

#include "engine/CheckInfection.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "platform/WidePath_win.h"
#include "system/Locations.h"

namespace {

const char* const kInfected = "感染";
const char* const kClean = "正常";
const char* const kNotFound = "ファイルが見つかりません";

void CheckTemplate(ActivityLog& log, const char* pendingText, const std::wstring& path) {
    PendingLine line(log, pendingText);
    if (!FileExists(path))
        line.Complete(kNotFound);
    else
        line.Complete(CheckInfection(path) >= 1 ? kInfected : kClean);
}

}  // namespace

bool RegistryInfected() {
    for (const REGSAM view : kRegistryViews) {
        TRegistry registry(KEY_ALL_ACCESS | view);
        registry.RootKey = HKEY_LOCAL_MACHINE;
        registry.OpenKeyReadOnly(std::string(RunKeyPath));
        if (!registry.ReadString(std::string(kMarkerValue)).empty()) return true;
    }
    return false;
}

void RunSystemCheck(ActivityLog& log, std::string_view windowsDir) {
    {
        PendingLine line(log, "レジストリをチェック");
        line.Complete(RegistryInfected() ? kInfected : kClean);
    }
    CheckTemplate(log, "フォルダのテンプレートをチェック",
                  WideFromAnsi(FolderTemplateOf(windowsDir)));
    CheckTemplate(log, "OutlookExpressのテンプレートをチェック",
                  WideFromAnsi(StationeryOf(windowsDir)));
}
