// The main window: the activity log, the four command buttons, the status bar
// and the menus. Its handlers are thin: each hands the work to subsystem code
// that needs no window, passing the window's log, status text and options.
#pragma once

#include <optional>
#include <string>

#include "platform/ActivityLog.h"
#include "platform/Controls_win.h"
#include "platform/GdiHandles_win.h"
#include "scan/FolderDialog_win.h"

class TForm1 : public TForm {
  public:
    // Creates the hidden window with its controls, then runs FormCreate.
    TForm1();
    ~TForm1() override;

    // Controls, under the names of the window layout.
    TLogView ListBox1;
    TPanel Panel1;
    TBitBtn virusCheck;
    TLabel Label1;
    TButton virusDestructionSystem;
    TLabel Label2;
    TButton virusDestructionFile;
    TBitBtn btnStop;
    TStatusBar StatusBar;
    TMainMenu MainMenu1;
    TMenuItem mnuFile, mnuLogCopy, mnuLogSave, N2, mnuLogDelete, N4, Exit1;
    TMenuItem mnuOption, mnuOnTop, mnuSecCheck, NotBackup, mnu10KB, N10, SecCheck;
    TMenuItem mnuHelp, XTH1, H1, N1, About1;
    TTimer Timer1;
    TSaveDialog SaveDialog;
    TFolderDlg FolderDlg;

    // Paces the log and the status text while a long command runs.
    TPaintPacer Painting;

    // True when the stop button was pressed since the current long command began.
    bool FStopRequested = false;

    // Event handlers, one per control, menu item, timer and window message.
    void FormCreate();
    void virusCheckClick();
    void virusDestructionSystemClick();
    void virusDestructionFileClick();
    void btnStopClick();
    void mnuLogCopyClick();
    void mnuLogSaveClick();
    void mnuLogDeleteClick();
    void Exit1Click();
    void mnuOnTopClick();
    void mnuSecCheckClick();
    void SecCheckClick();
    void XTH1Click();
    void H1Click();
    void About1Click();
    void WMDropFiles(WPARAM dropHandle);

    void SetBusy(bool busy);
    // The status text, shown at the pace of Painting.
    void SetStatusText(const std::string& text);

  protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    void CreateLayout();
    void CreateMenus();

    void ShowChanges();

    FontHandle formFont_, logFont_, arrowFont_;
    std::optional<std::string> heldStatus_;  // a status text not yet shown
};

// The program's one main window; set while it exists.
extern TForm1* Form1;
