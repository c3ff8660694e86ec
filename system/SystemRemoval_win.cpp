// The system removal: the marker value deleted, the two templates cleaned in place.
#include "engine/CheckInfection.h"
#include "engine/Verdict.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "platform/WidePath_win.h"
#include "system/Locations.h"
#include "system/SystemCheck.h"

namespace {

// The file that the marker names is only read: it may be a program of the
// user's that the virus's value happens to name.
std::string RemoveMarker() {
    TRegistry registry;  // full access; a key that cannot be opened so reads as empty
    registry.RootKey = HKEY_LOCAL_MACHINE;
    registry.OpenKey(std::string(kRunKeyPath), false);
    const std::string named = registry.ReadString(std::string(kMarkerValue));
    if (named.empty()) return "感染していません";
    if (FileExists(WideFromAnsi(named)) && CheckInfection(WideFromAnsi(named)) <= 0)
        return "感染の疑いが有りますが現在のバージョンでは対応できません";
    return registry.DeleteValue(std::string(kMarkerValue)) ? "成功" : "失敗";
}

void CleanTemplate(ActivityLog& log, const std::string& path, bool notBackup) {
    PendingLine line(log, path);
    line.Complete(DisinfectFile(WideFromAnsi(path), notBackup));
}

}  // namespace

void RunSystemRemoval(ActivityLog& log, std::string_view windowsDir, bool notBackup) {
    {
        PendingLine line(log, "レジストリから駆除");
        line.Complete(RemoveMarker());
    }
    CleanTemplate(log, FolderTemplateOf(windowsDir), notBackup);
    CleanTemplate(log, StationeryOf(windowsDir), notBackup);
}
