// Cleaning one file with a verdict word, and deleting one file to the recycle bin.
#include <windows.h>
// shellapi.h needs the definitions of windows.h.
#include <shellapi.h>

#include "engine/Infection.h"
#include "engine/Verdict.h"
#include "engine/VirusCode.h"
#include "platform/Files.h"

std::string DisinfectFile(const std::string& path, bool notBackup) {
    if (!FileExists(path)) return kVerdictNotFound;
    if (CheckInfection(path) <= 0) return kVerdictNotInfected;
    return RemoveVirusCode(path, notBackup) ? kVerdictRemoved : kVerdictFailed;
}

int DeleteToRecycleBin(void* ownerWindow, const std::string& path) {
    const std::string from = path + std::string(2, '\0');  // a list of one name
    SHFILEOPSTRUCTA operation{};
    operation.hwnd = static_cast<HWND>(ownerWindow);
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    operation.pTo = "";
    operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_ALLOWUNDO | FOF_FILESONLY;
    const int result = SHFileOperationA(&operation);
    // Wine's shell can report success for a file that a read-only folder kept.
    if (result == 0 && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES)
        return ERROR_ACCESS_DENIED;
    return result;
}
