// The system removal: the marker value deleted, the two templates cleaned in place.
#include "system/SystemRemoval_win.h"

#include <windows.h>

#include <algorithm>

#include "engine/CheckInfection_win.h"
#include "engine/Verdict_win.h"
#include "platform/Files_win.h"
#include "platform/Registry_win.h"
#include "platform/WidePath_win.h"
#include "system/Locations.h"

namespace {

// The outcome of the marker in one registry view, in rising order of weight:
// the registry line reports the heaviest outcome of the two views. A failed
// deletion outweighs everything, since a marker stays that the user must
// know of; a suspicion outweighs a success, since a value stays there too;
// "not infected" holds only when no view held the marker.
enum class MarkerOutcome { NotInfected, Removed, Suspected, Failed };

const char* TextOf(MarkerOutcome outcome) {
    switch (outcome) {
        case MarkerOutcome::NotInfected:
            return "感染していません";
        case MarkerOutcome::Removed:
            return "成功";
        case MarkerOutcome::Suspected:
            return "感染の疑いが有りますが現在のバージョンでは対応できません";
        case MarkerOutcome::Failed:
            return "失敗";
    }
    return "";
}

// True when the named file exists and holds none of the virus's signatures.
bool NamesACleanFile(const std::wstring& named) {
    return FileExists(named) && CheckInfection(named) <= 0;
}

// The file that the marker names is only read: it may be a program of the
// user's that the virus's value happens to name.
MarkerOutcome RemoveMarkerIn(REGSAM view) {
    TRegistry registry(KEY_ALL_ACCESS | view);
    registry.RootKey = HKEY_LOCAL_MACHINE;
    // A user without elevation may read the machine-wide key but not change
    // it: the marker is still read, so that one that cannot be deleted is
    // reported as a failure, not as absent.
    if (!registry.OpenKey(std::string(RunKeyPath), false))
        registry.OpenKeyReadOnly(std::string(RunKeyPath));
    const std::wstring named = registry.ReadString(std::string(kMarkerValue));
    if (named.empty()) return MarkerOutcome::NotInfected;
    if (NamesACleanFile(named)) return MarkerOutcome::Suspected;
    return registry.DeleteValue(std::string(kMarkerValue)) ? MarkerOutcome::Removed
                                                           : MarkerOutcome::Failed;
}

// One view after the other, each read after the one before has deleted: where
// both name the same key (32-bit Windows) the second finds the value gone.
MarkerOutcome RemoveMarker() {
    MarkerOutcome outcome = MarkerOutcome::NotInfected;
    for (const REGSAM view : kRegistryViews) outcome = std::max(outcome, RemoveMarkerIn(view));
    return outcome;
}

void CleanTemplate(ActivityLog& log, const std::string& path, bool notBackup) {
    PendingLine line(log, path);
    line.Complete(DisinfectFile(WideFromAnsi(path), notBackup));
}

}  // namespace

void RunSystemRemoval(ActivityLog& log, std::string_view windowsDir, bool notBackup) {
    {
        PendingLine line(log, "レジストリから駆除");
        line.Complete(TextOf(RemoveMarker()));
    }
    CleanTemplate(log, FolderTemplateOf(windowsDir), notBackup);
    CleanTemplate(log, StationeryOf(windowsDir), notBackup);
}
