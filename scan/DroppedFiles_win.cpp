// The dropped-files check.
#include "scan/DroppedFiles_win.h"

#include "engine/CheckInfection_win.h"
#include "engine/Verdict_win.h"
#include "platform/Files_win.h"
#include "platform/WidePath_win.h"
#include "scan/FolderScanner_win.h"
#include "scan/LongCommand.h"
#include "scan/PathParts.h"
#include "scan/StatusTexts.h"

// Update shows the start line before any walk. The status lambda reads collected and infected by
// reference as they grow.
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
        // Anything that is not an existing file is walked, and a missing path adds nothing.
        // Dropped files pass only the extension test and not the size option. Duplicates are kept.
        if (!FileExists(path))
            CollectFiles(host, collected, path, extensionList, true);
        else if (HasTargetExtension(path, extensionList))
            collected.push_back(path);
    }

    const int count = static_cast<int>(collected.size());
    for (int i = 0; i < count; ++i) {
        const std::wstring& path = collected[i];
        // The log line is added only after CheckInfection returns, so an unreadable file leaves no
        // line.
        const bool found = CheckInfection(path) > 0;
        log.Add(AnsiFromWide(path) + " -> " +
                VerdictWord(found ? FileVerdict::Infected : FileVerdict::Clean));
        infected += found;
        host.SetStatusText(ProgressStatus(i, count));
        // The stop is checked before ProcessMessages. A stop set while file k is being handled is
        // therefore seen only after file k + 1 is checked.
        if (host.StopRequested()) break;
        host.ProcessMessages();
    }

    command.Close();
    log.Add(host.TimeStamp() + " -> Ｄ＆Ｄファイルのチェックを完了");
}
