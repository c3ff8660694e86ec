// Cleaning one file with a verdict, the verdict's word in the window, and
// deletion to the recycle bin.
#pragma once

#include <windows.h>

#include <string>

#include "engine/Verdict.h"

// The word that the window's log writes for the verdict (Shift-JIS).
const char* VerdictWord(FileVerdict verdict);

// Tests and cleans one file: NotFound, NotInfected, Removed or Failed.
FileVerdict Disinfect(const std::wstring& path, bool notBackup);

// The verdict word of Disinfect, as the system removal writes it.
std::string DisinfectFile(const std::wstring& path, bool notBackup);

// Sends one file to the recycle bin through the shell, owned by the given
// window. 0 when the file is gone to the bin; nonzero on failure, including
// when the shell reports success but the file is still there.
int DeleteToRecycleBin(HWND ownerWindow, const std::wstring& path);
