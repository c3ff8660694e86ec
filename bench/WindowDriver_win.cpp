// The long commands through the real window: the drop message, the button
// and the shell's folder picker.
#include "bench/WindowDriver_win.h"

#include "bench/Clock_win.h"
#include "platform/WidePath_win.h"
#include "scan/PathParts.h"
#include "tests/DialogDriver_win.h"
#include "tests/DropFiles_win.h"

namespace {

std::vector<std::string> LinesFrom(const ActivityLog& log, int first) {
    std::vector<std::string> lines;
    for (int i = first; i < log.Count(); ++i) lines.push_back(log.Line(i));
    return lines;
}

CommandRun Collect(TForm1& form, int first, const std::string& endText, double start) {
    CommandRun run;
    run.seconds = SecondsNow() - start;
    run.lines = LinesFrom(form.ListBox1, first);
    run.ended = !run.lines.empty() && run.lines.back().ends_with(endText);
    run.status = form.StatusBar.SimpleText();
    return run;
}

}  // namespace

CommandRun DropOnWindow(TForm1& form, const std::string& path) {
    const int first = form.ListBox1.Count();
    const HDROP drop = MakeDrop({path});
    const double start = SecondsNow();
    PostMessageA(form.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    // The command runs inside the dispatch of the message; the handle is
    // released at its end, whatever way it ends.
    while (GlobalFlags(drop) != GMEM_INVALID_HANDLE) {
        WaitMessage();
        Application.ProcessMessages();
    }
    return Collect(form, first, " -> Ｄ＆Ｄファイルのチェックを完了", start);
}

CommandRun RemoveFromFolder(TForm1& form, const std::string& folder) {
    const int first = form.ListBox1.Count();
    const std::string name = AnsiFromWide(FileNameOf(WideFromAnsi(folder)));
    bool moved = false;
    double start = 0;
    // The picker applies a preselection asynchronously: the folder is chosen
    // once the first selection shows, and OK pressed once it shows the folder.
    DialogDriver driver(
        [&](HWND box) {
            const std::vector<std::string> branch = SelectedBranch(box);
            if (branch.empty()) return false;
            if (!moved) {
                SendMessageA(box, BFFM_SETSELECTIONA, TRUE,
                             reinterpret_cast<LPARAM>(folder.c_str()));
                moved = true;
                return false;
            }
            return branch[0] == name;
        },
        [&](HWND box) {
            // The command's time starts when the user confirms the folder.
            start = SecondsNow();
            PressOk(box);
        });
    form.virusDestructionFile.Click();
    return Collect(form, first, "\"の駆除を完了", start);
}
