// The log and help commands of the main window.
#include "ui/Form1.h"

void TForm1::mnuLogCopyClick() {}

void TForm1::mnuLogSaveClick() {}

void TForm1::mnuLogDeleteClick() {}

void TForm1::XTH1Click() {}

void TForm1::H1Click() {}

void TForm1::About1Click() {}
