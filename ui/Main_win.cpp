// Program entry: creates the application and its main window and runs the message loop.
#include <windows.h>

#include "platform/Controls_win.h"
#include "ui/Form1_win.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    Application.Initialize();
    TForm1 form;
    Application.Run(form);
    return 0;
}
