// The system check and the system removal commands of the main window.
#include "ui/Form1.h"

void TForm1::virusCheckClick() {}

void TForm1::virusDestructionSystemClick() {}
