// The system commands of the main window: the system check, the system
// removal and the periodic watch of the registry marker.
#include <windows.h>

#include <exception>

#include "system/SystemCheck_win.h"
#include "system/SystemRemoval_win.h"
#include "ui/Form1_win.h"
#include "ui/SharedValues.h"

void TForm1::virusCheckClick() { RunSystemCheck(ListBox1, WindowsDirText()); }

void TForm1::virusDestructionSystemClick() {
    RunSystemRemoval(ListBox1, WindowsDirText(), NotBackup.Checked());
}

void TForm1::mnuSecCheckClick() {
    // The timer raises before the title changes, so a refused timer leaves the title alone.
    Timer1.SetEnabled(mnuSecCheck.Checked());
    Application.SetTitle(mnuSecCheck.Checked() ? "[定期検査中]" : AppTitle);
}

void TForm1::SecCheckClick() {
    bool infected = false;
    try {
        infected = RegistryInfected();
    } catch (const std::exception& error) {
        // The error dialog's own message loop would go on delivering ticks, each
        // stacking one more dialog with the same error: hold them back until it
        // is closed. The watch stays on.
        const bool watching = Timer1.Enabled();
        Timer1.SetEnabled(false);
        Application.ShowException(error);
        Timer1.SetEnabled(watching);
        return;
    }
    if (!infected) return;

    // Switch off first, so that no tick runs while the box is open.
    mnuSecCheck.Click();
    SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    MessageBoxA(Handle(), "Redlof.A に感染しました！！", AppTitle.c_str(), MB_ICONHAND);
    if (!mnuOnTop.Checked())
        SetWindowPos(Handle(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}
