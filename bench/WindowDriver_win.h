// Drives the two long commands of the real main window as a user does: a
// folder dropped on it, and a folder chosen for the disk removal.
#pragma once

#include <string>
#include <vector>

#include "ui/Form1_win.h"

struct CommandRun {
    bool ended = false;              // the command's end line appeared
    std::vector<std::string> lines;  // the log lines the command wrote
    std::string status;              // the status text at the end
    double seconds = 0;              // from the drop or the picker's OK to the end
};

// Posts WM_DROPFILES with a drop handle of the path (a folder or a file) to
// the window and handles messages until the check is over.
CommandRun DropOnWindow(TForm1& form, const std::string& path);

// Clicks the disk removal's button and answers the folder picker with the
// folder (a path of the Windows drive), then returns when the command is over.
CommandRun RemoveFromFolder(TForm1& form, const std::string& path);
