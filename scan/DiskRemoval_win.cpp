// The disk removal.
#include <windows.h>

#include "scan/DiskRemoval.h"

#include "engine/Infection.h"
#include "engine/Verdict.h"
#include "platform/AnsiText.h"
#include "platform/Files.h"
#include "platform/StringList.h"
#include "scan/FolderScanner.h"
#include "scan/LongCommand.h"
#include "scan/PathParts.h"
#include "scan/StatusTexts.h"
#include "ui/HelpFiles.h"

namespace {

void ShowTemplateDeletionError(void* owner, const std::string& path) {
    const std::string text = FileErrorText(path,
                                           "ファイルの削除に失敗しました\r\n"
                                           "ライトプロテクトがされてないか、ファイルが使用中でないかを\r\n"
                                           "チェックの後、新たに駆除を実行して下さい\r\n\r\n処理は中断されます");
    MessageBoxA(static_cast<HWND>(owner), text.c_str(), "ファイルの削除エラー",
                MB_OK | MB_ICONEXCLAMATION);
}

class FolderRemoval {
public:
    explicit FolderRemoval(CommandHost& host) : host_(host), log_(host.Log()) {}

    // Handles every file until the end, a stop request or an abort.
    void HandleFiles(const TStringList& files);
    const RemovalCounts& Counts() const { return counts_; }

private:
    // Deletes an infected folder template and the desktop.ini beside it;
    // false when the template stays.
    bool DeleteFolderTemplate(const std::string& path);

    CommandHost& host_;
    ActivityLog& log_;
    RemovalCounts counts_;
};

void FolderRemoval::HandleFiles(const TStringList& files) {
    const int count = files.Count();
    for (int i = 0; i < count; ++i) {
        if (host_.StopRequested()) return;
        const std::string& path = files.Strings(i);
        PendingLine line(log_, path);
        std::string outcome;
        if (CheckInfection(path) <= 0) {
            outcome = "正常";
        } else if (AnsiUpperCase(FileNameOf(path)) == "FOLDER.HTT") {
            if (!DeleteFolderTemplate(path)) {
                ShowTemplateDeletionError(host_.OwnerWindow(), path);
                ++counts_.failed;
                line.Complete("処理中断");
                return;
            }
            outcome = "削除";
            ++counts_.deleted;
            ++counts_.infected;
        } else {
            outcome = DisinfectFile(path, host_.NotBackup());
            ++(outcome == kVerdictRemoved ? counts_.cleaned : counts_.failed);
            ++counts_.infected;
        }
        host_.SetStatusText(ProgressStatus(i, count));
        line.Complete(outcome);
        host_.ProcessMessages();
    }
}

bool FolderRemoval::DeleteFolderTemplate(const std::string& path) {
    const std::string desktopIni = DesktopIniBeside(path);
    if (FileExists(desktopIni)) {
        if (DeleteToRecycleBin(host_.OwnerWindow(), desktopIni) == 0) {
            log_.InsertBeforeLast(desktopIni + " -> 削除");
            ++counts_.deleted;
        } else {
            log_.InsertBeforeLast(desktopIni + " -> 削除失敗");
            ++counts_.failed;
        }
    }
    return DeleteToRecycleBin(host_.OwnerWindow(), path) == 0;
}

}  // namespace

void RemoveVirusFromFolder(CommandHost& host, const std::string& folderName,
                           const std::string& extensionList,
                           const std::string& systemFolderTemplate) {
    ActivityLog& log = host.Log();
    log.Add(host.TimeStamp() + " -> \"" + folderName + "\"の駆除を実行");
    log.Update();

    TStringList collected;
    FolderRemoval removal(host);
    LongCommand command(host, " - [駆除中]",
                        [&] { return RemovalStatus(collected.Count(), removal.Counts()); });

    CollectFiles(host, collected, WithoutTrailingBackslash(folderName), extensionList, true);
    // The system removal cleans the system folder template in place; deleting
    // it here would take it from the system.
    if (const int at = collected.IndexOf(systemFolderTemplate); at >= 0) collected.Delete(at);
    removal.HandleFiles(collected);

    command.Close();
    log.Add(host.TimeStamp() + " -> \"" + folderName + "\"の駆除を完了");
}
