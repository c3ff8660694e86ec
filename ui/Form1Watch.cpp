// The periodic registry watch of the main window.
#include "ui/Form1.h"

void TForm1::mnuSecCheckClick() {}

void TForm1::SecCheckClick() {}
