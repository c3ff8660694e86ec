// The log and help commands of the main window.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "platform/Clipboard_win.h"
#include "platform/Errors.h"
#include "platform/Files_win.h"
#include "platform/WidePath_win.h"
#include "ui/Form1_win.h"
#include "ui/HelpFiles.h"
#include "ui/Identity.h"
#include "ui/LogFile_win.h"

namespace {

// The full path of this program's file, however long it is.
std::string ProgramPath() {
    // Starts at MAX_PATH. GetModuleFileNameA returns the full buffer size when it truncates, so
    // only a shorter length means the whole path. For a 300-character path: 260 returns 260, the
    // buffer grows to 520, and the second call returns 300.
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace

// The log text goes to the clipboard with this window as its owner.
void TForm1::mnuLogCopyClick() { SetClipboardText(Handle(), LogText(ListBox1)); }

void TForm1::mnuLogSaveClick() {
    // Only the name: a filter the user picked last time stays picked.
    SaveDialog.FileName = "Redlof.txt";
    // Cancel returns with nothing written and no box shown.
    if (!SaveDialog.Execute(Handle())) return;
    // On failure a warning box owned by the window names the file. The log list is left as it was.
    if (!SaveLogText(SaveDialog.FileName, LogText(ListBox1)))
        MessageBoxA(Handle(),
                    FileErrorText(SaveDialog.FileName, "ログが保存できませんでした").c_str(),
                    "ファイル書き込みエラー", MB_ICONWARNING);
}

// Only the list is cleared; the status bar and other state stay.
void TForm1::mnuLogDeleteClick() { ListBox1.Clear(); }

void TForm1::XTH1Click() {
    // The manual is looked for beside the running program, found with the long-path-aware
    // ProgramPath. When it exists the shell opens it with its registered handler.
    const std::string manual = ManualPathBeside(ProgramPath());
    if (FileExists(WideFromAnsi(manual)))
        ShellExecuteA(Handle(), nullptr, manual.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    else
        MessageBoxA(Handle(), FileErrorText(manual, "マニュアルが見つかりません").c_str(),
                    "ファイルオープンエラー", MB_ICONWARNING);
}

void TForm1::H1Click() {
    ShellExecuteA(Handle(), nullptr, kHomePageUrl, nullptr, nullptr, SW_SHOWNORMAL);
}

void TForm1::About1Click() {
    // The version and rights lines are joined by CRLF into one information box.
    const std::string text = std::string(kVersionLine) + "\r\n" + kRightsLine;
    MessageBoxA(Handle(), text.c_str(), "バージョン情報", MB_ICONINFORMATION);
}
