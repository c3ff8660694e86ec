// Cleaning one file with a verdict, its word, and deleting one file to the recycle bin.
#include "engine/Verdict_win.h"

#include <windows.h>
// shellapi.h needs the definitions of windows.h.
#include <shellapi.h>

#include "engine/CheckInfection_win.h"
#include "engine/VirusCode_win.h"
#include "platform/Files_win.h"
#include "platform/WidePath_win.h"

const char* VerdictWord(FileVerdict verdict) {
    switch (verdict) {
        case FileVerdict::Clean:
            return "正常";
        case FileVerdict::Infected:
            return "感染";
        case FileVerdict::NotFound:
            return "ファイルが見つかりません";
        case FileVerdict::NotInfected:
            return "感染していません";
        case FileVerdict::Removed:
            return "駆除";
        case FileVerdict::Failed:
            return "失敗";
        case FileVerdict::Deleted:
            return "削除";
        case FileVerdict::DeleteFailed:
            return "削除失敗";
        case FileVerdict::Aborted:
            return "処理中断";
        case FileVerdict::Restored:
            return "復元";
    }
    return "";
}

FileVerdict Disinfect(const std::wstring& path, bool notBackup) {
    if (!FileExists(path)) return FileVerdict::NotFound;
    if (CheckInfection(path) <= 0) return FileVerdict::NotInfected;
    return RemoveVirusCode(path, notBackup) ? FileVerdict::Removed : FileVerdict::Failed;
}

std::string DisinfectFile(const std::wstring& path, bool notBackup) {
    return VerdictWord(Disinfect(path, notBackup));
}

int DeleteToRecycleBin(HWND ownerWindow, const std::wstring& path) {
    // The shell takes no \\?\ form: the path goes as the user sees it.
    const std::wstring from = path + std::wstring(2, L'\0');  // a list of one name
    SHFILEOPSTRUCTW operation{};
    operation.hwnd = ownerWindow;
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
