// The disk removal.
#include "scan/DiskRemoval_win.h"

#include <windows.h>

#include <algorithm>

#include "engine/CheckInfection_win.h"
#include "engine/Verdict_win.h"
#include "platform/Errors.h"
#include "platform/Files_win.h"
#include "platform/WidePath_win.h"
#include "platform/WideText.h"
#include "scan/FolderScanner_win.h"
#include "scan/LongCommand.h"
#include "scan/PathParts.h"
#include "scan/StatusTexts.h"

namespace {

// Builds the text through FileErrorText, which, as the abort test shows, puts "> " and the ANSI
// path before the message. The box is modal to the owner window, so the run stays inside this call
// until the user closes it.
void ShowTemplateDeletionError(HWND owner, const std::wstring& path) {
    const std::string text =
        FileErrorText(AnsiFromWide(path),
                      "ファイルの削除に失敗しました\r\n"
                      "ライトプロテクトがされてないか、ファイルが使用中でないかを\r\n"
                      "チェックの後、新たに駆除を実行して下さい\r\n\r\n処理は中断されます");
    MessageBoxA(owner, text.c_str(), "ファイルの削除エラー", MB_OK | MB_ICONEXCLAMATION);
}

// Keeps one set of counts across every file of a run. The template deletion and the per-file loop
// both add to them, and the status lambda of the long command reads them.
class FolderRemoval {
  public:
    FolderRemoval(CommandHost& host, HWND ownerWindow)
        : host_(host), ownerWindow_(ownerWindow), log_(host.Log()) {}

    // Handles every file until the end, a stop request or an abort.
    void HandleFiles(const std::vector<std::wstring>& files);
    const RemovalCounts& Counts() const { return counts_; }

  private:
    // Deletes an infected folder template and the desktop.ini beside it;
    // false when the template stays.
    bool DeleteFolderTemplate(const std::wstring& path);

    CommandHost& host_;
    const HWND ownerWindow_;
    ActivityLog& log_;
    RemovalCounts counts_;
};

// A stop is checked only at the top of each pass, so the file in hand always finishes. The
// PendingLine opens before CheckInfection; if that throws, the line stays as "path -> " with no
// verdict.
void FolderRemoval::HandleFiles(const std::vector<std::wstring>& files) {
    const int count = static_cast<int>(files.size());
    for (int i = 0; i < count; ++i) {
        if (host_.StopRequested()) return;
        const std::wstring& path = files[i];
        PendingLine line(log_, AnsiFromWide(path));
        const bool infected = CheckInfection(path) > 0;
        FileVerdict verdict = FileVerdict::Clean;
        // The file name is upper-cased before the compare, so "folder.htt" and "Folder.Htt" both
        // match. A clean template falls through and is reported as clean.
        if (infected && WideUpperCase(FileNameOf(path)) == L"FOLDER.HTT") {
            // On an abort, the failure and the abort word are recorded, then the loop returns at
            // once. This skips the progress status and ProcessMessages. The infected count is not
            // raised, so the abort test expects infected to equal only the files cleaned before
            // it.
            if (!DeleteFolderTemplate(path)) {
                ShowTemplateDeletionError(ownerWindow_, path);
                ++counts_.failed;
                line.Complete(VerdictWord(FileVerdict::Aborted));
                return;
            }
            verdict = FileVerdict::Deleted;
            ++counts_.deleted;
            ++counts_.infected;
        } else if (infected) {
            verdict = Disinfect(path, host_.NotBackup());
            // Every verdict other than Removed counts as a failure. Either way the file counts as
            // infected.
            ++(verdict == FileVerdict::Removed ? counts_.cleaned : counts_.failed);
            ++counts_.infected;
        }
        // The index is zero-based, so the last of nine files shows "8 / 9".
        host_.SetStatusText(ProgressStatus(i, count));
        line.Complete(VerdictWord(verdict));
        // A stop request that arrives here is seen at the next pass's check, after this file's
        // line is already complete.
        host_.ProcessMessages();
    }
}

// The desktop.ini goes first. InsertBeforeLast puts its line above the template's line, which is
// still pending. A failed desktop.ini deletion is counted and logged but does not stop the
// template deletion; the return value reflects the template alone, where 0 from DeleteToRecycleBin
// means success.
bool FolderRemoval::DeleteFolderTemplate(const std::wstring& path) {
    const std::wstring desktopIni = DesktopIniBeside(path);
    if (FileExists(desktopIni)) {
        const bool deleted = DeleteToRecycleBin(ownerWindow_, desktopIni) == 0;
        log_.InsertBeforeLast(
            AnsiFromWide(desktopIni) + " -> " +
            VerdictWord(deleted ? FileVerdict::Deleted : FileVerdict::DeleteFailed));
        ++(deleted ? counts_.deleted : counts_.failed);
    }
    return DeleteToRecycleBin(ownerWindow_, path) == 0;
}

}  // namespace

// Update shows the start line at once, before the walk begins. The lambda captures collected and
// removal by reference, so both are declared before the command and outlive it. The status reads
// collected.size() after the system template has been erased: ten matching files with one of them
// the template give a target count of 9.
void RemoveVirusFromFolder(CommandHost& host, HWND ownerWindow, const std::wstring& folderName,
                           const std::wstring& extensionList,
                           const std::wstring& systemFolderTemplate) {
    ActivityLog& log = host.Log();
    const std::string shownFolder = AnsiFromWide(folderName);
    log.Add(host.TimeStamp() + " -> \"" + shownFolder + "\"の駆除を実行");
    log.Update();

    std::vector<std::wstring> collected;
    FolderRemoval removal(host, ownerWindow);
    LongCommand command(host, " - [駆除中]", [&] {
        return RemovalStatus(static_cast<int>(collected.size()), removal.Counts());
    });

    // A drive root such as "C:\" loses its backslash here, so the walk joins "C:\name" rather than
    // a doubled separator. The start and end lines still show the name as it was passed.
    CollectFiles(host, collected, WithoutTrailingBackslash(folderName), extensionList, true);
    // The system removal cleans the system folder template in place; deleting
    // it here would take it from the system.
    const auto isTemplate = [&](const std::wstring& path) {
        return WideSameText(path, systemFolderTemplate);
    };
    // WideSameText matches case-blind, as the test with "SYS\windows\web\folder.htt" shows. Only
    // the first match is erased.
    if (const auto at = std::find_if(collected.begin(), collected.end(), isTemplate);
        at != collected.end())
        collected.erase(at);
    removal.HandleFiles(collected);

    // The command is closed before the end line is added. When CheckInfection throws, neither the
    // Close call nor the end line is reached, yet the tests show the caption cleared and the busy
    // state off again.
    command.Close();
    log.Add(host.TimeStamp() + " -> \"" + shownFolder + "\"の駆除を完了");
}
