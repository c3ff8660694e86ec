// The system check and the system removal commands of the main window.
#include "system/SystemCheck_win.h"
#include "system/SystemRemoval_win.h"
#include "ui/Form1_win.h"
#include "ui/SharedValues.h"

void TForm1::virusCheckClick() { RunSystemCheck(ListBox1, WindowsDirText()); }

void TForm1::virusDestructionSystemClick() {
    RunSystemRemoval(ListBox1, WindowsDirText(), NotBackup.Checked());
}
