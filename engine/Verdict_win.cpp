// Cleaning one file with a verdict word, and deleting one file to the recycle bin.
#include <windows.h>
// shellapi.h needs the definitions of windows.h.
#include <shellapi.h>

#include "engine/CheckInfection.h"
#include "engine/Verdict.h"
#include "engine/VirusCode.h"
#include "platform/Files.h"
#include "platform/WidePath_win.h"

std::string DisinfectFile(const std::wstring& path, bool notBackup) {
    if (!FileExists(path)) return kVerdictNotFound;
    if (CheckInfection(path) <= 0) return kVerdictNotInfected;
    return RemoveVirusCode(path, notBackup) ? kVerdictRemoved : kVerdictFailed;
}

int DeleteToRecycleBin(void* ownerWindow, const std::wstring& path) {
    // The shell takes no \\?\ form: the path goes as the user sees it.
    const std::wstring from = path + std::wstring(2, L'\0');  // a list of one name
    SHFILEOPSTRUCTW operation{};
    operation.hwnd = static_cast<HWND>(ownerWindow);
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    operation.pTo = L"";
    operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_ALLOWUNDO | FOF_FILESONLY;
    const int result = SHFileOperationW(&operation);
    // Wine's shell can report success for a file that a read-only folder kept.
    if (result == 0 && GetFileAttributesW(ApiPath(path).c_str()) != INVALID_FILE_ATTRIBUTES)
        return ERROR_ACCESS_DENIED;
    return result;
}
