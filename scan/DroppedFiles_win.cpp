// The dropped-files check.
#include "scan/DroppedFiles.h"

#include "engine/Infection.h"
#include "platform/Files.h"
#include "platform/StringList.h"
#include "scan/FolderScanner.h"
#include "scan/LongCommand.h"
#include "scan/PathParts.h"
#include "scan/StatusTexts.h"

void CheckDroppedFiles(CommandHost& host, const std::vector<std::string>& droppedPaths,
                       const std::string& extensionList) {
    ActivityLog& log = host.Log();
    log.Add(host.TimeStamp() + " -> Ｄ＆Ｄファイルのチェックを開始");
    log.Update();

    TStringList collected;
    int infected = 0;
    LongCommand command(host, " - [調査中]",
                        [&] { return DropCheckStatus(collected.Count(), infected); });

    for (const std::string& path : droppedPaths) {
        if (!FileExists(path))
            CollectFiles(host, collected, path, extensionList, true);
        else if (HasTargetExtension(path, extensionList))
            collected.Add(path);
    }

    const int count = collected.Count();
    for (int i = 0; i < count; ++i) {
        const std::string& path = collected.Strings(i);
        if (CheckInfection(path) > 0) {
            log.Add(path + " -> 感染");
            ++infected;
        } else {
            log.Add(path + " -> 正常");
        }
        host.SetStatusText(ProgressStatus(i, count));
        if (host.StopRequested()) break;
        host.ProcessMessages();
    }

    command.Close();
    log.Add(host.TimeStamp() + " -> Ｄ＆Ｄファイルのチェックを完了");
}
