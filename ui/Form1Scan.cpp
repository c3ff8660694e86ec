// The dropped-files check and the disk removal commands of the main window.
#include "ui/Form1.h"

void TForm1::WMDropFiles(WPARAM) {}

void TForm1::virusDestructionFileClick() {}
