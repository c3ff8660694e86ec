// The dropped-files check and the disk removal commands of the main window.
#include "platform/WidePath_win.h"
#include "scan/DiskRemoval_win.h"
#include "scan/DropHandle_win.h"
#include "scan/DroppedFiles_win.h"
#include "scan/LogTime_win.h"
#include "system/Locations.h"
#include "ui/Form1_win.h"
#include "ui/SharedValues.h"

namespace {

// The main window as the long commands see it. While a command runs, its log
// lines and status texts reach the screen at the window's paint pace, and all
// of them as soon as it ends.
class Form1Host final : public CommandHost {
  public:
    explicit Form1Host(TForm1& form) : form_(form), paced_(form.Painting) {}

    void SetStatusText(const std::string& text) override { form_.SetStatusText(text); }
    void ProcessMessages() override { Application.ProcessMessages(); }
    bool StopRequested() const override { return form_.FStopRequested; }
    void ClearStopRequest() override { form_.FStopRequested = false; }
    bool SkipSmallFiles() const override { return form_.mnu10KB.Checked(); }
    ActivityLog& Log() override { return form_.ListBox1; }
    std::string TimeStamp() override { return LogTimeStamp(LogTimeFormat); }
    void SetCaptionSuffix(const std::string& suffix) override {
        form_.SetCaption(AppTitle + suffix);
    }
    void SetBusy(bool busy) override { form_.SetBusy(busy); }
    // The stop button is enabled exactly while a long command runs.
    bool Busy() const override { return form_.btnStop.Enabled(); }
    bool NotBackup() const override { return form_.NotBackup.Checked(); }

  private:
    TForm1& form_;
    TPaintPacer::Hold paced_;
};

}  // namespace

void TForm1::WMDropFiles(WPARAM dropHandle) {
    const DropHandle drop(reinterpret_cast<HDROP>(dropHandle));
    Form1Host host(*this);
    // A drop that arrives through the message processing of another long
    // command would clear its stop request and end its busy state.
    if (host.Busy()) return;
    CheckDroppedFiles(host, drop.Paths(), WideFromAnsi(TargetExtensions));
}

void TForm1::virusDestructionFileClick() {
    FolderDlg.SetTitle("駆除するフォルダを選択して下さい");
    FolderDlg.SetRoot(DriveOf(WindowsDirText()) + "\\");
    if (!FolderDlg.Execute()) return;
    Form1Host host(*this);
    RemoveVirusFromFolder(host, Handle(), FolderDlg.FolderName(), WideFromAnsi(TargetExtensions),
                          WideFromAnsi(FolderTemplateOf(WindowsDirText())));
}
