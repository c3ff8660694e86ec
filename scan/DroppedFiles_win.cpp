// The dropped-files check.
#include "scan/DroppedFiles.h"

#include "engine/CheckInfection.h"
#include "platform/Files.h"
#include "platform/WidePath_win.h"
#include "scan/FolderScanner.h"
#include "scan/LongCommand.h"
#include "scan/PathParts.h"
#include "scan/StatusTexts.h"

void CheckDroppedFiles(CommandHost& host, const std::vector<std::wstring>& droppedPaths,
                       const std::wstring& extensionList) {
    ActivityLog& log = host.Log();
    log.Add(host.TimeStamp() + " -> Ｄ＆Ｄファイルのチェックを開始");
    log.Update();

    std::vector<std::wstring> collected;
    int infected = 0;
    LongCommand command(host, " - [調査中]", [&] {
        return DropCheckStatus(static_cast<int>(collected.size()), infected);
    });

    for (const std::wstring& path : droppedPaths) {
        if (!FileExists(path))
            CollectFiles(host, collected, path, extensionList, true);
        else if (HasTargetExtension(path, extensionList))
            collected.push_back(path);
    }

    const int count = static_cast<int>(collected.size());
    for (int i = 0; i < count; ++i) {
        const std::wstring& path = collected[i];
        if (CheckInfection(path) > 0) {
            log.Add(AnsiFromWide(path) + " -> 感染");
            ++infected;
        } else {
            log.Add(AnsiFromWide(path) + " -> 正常");
        }
        host.SetStatusText(ProgressStatus(i, count));
        if (host.StopRequested()) break;
        host.ProcessMessages();
    }

    command.Close();
    log.Add(host.TimeStamp() + " -> Ｄ＆Ｄファイルのチェックを完了");
}
