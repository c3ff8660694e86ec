// The disk removal: cleans the target files of a chosen folder tree.
#pragma once

#include <windows.h>

#include <string>

#include "scan/CommandHost.h"

// A long command over the folder as the folder picker returned it (a drive
// root with its backslash). The owner window owns the message box and the
// shell's deletions. Infected pages and scripts are cleaned
// in place; an infected FOLDER.HTT goes to the recycle bin with the
// desktop.ini beside it, and one that cannot be deleted aborts the run after
// a message box. The system folder template is left out of the run. Each
// file gets one log line; the closing status gives the five counts. A stop
// request ends the run before the next file. A failure of the infection test
// ends the command after its closing part and passes on. Log lines and
// boxes show the paths in their ANSI form.
void RemoveVirusFromFolder(CommandHost& host, HWND ownerWindow, const std::wstring& folderName,
                           const std::wstring& extensionList,
                           const std::wstring& systemFolderTemplate);
