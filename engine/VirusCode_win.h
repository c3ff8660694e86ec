// Cleaning an infected file on disk in place.
#pragma once

#include <string>

// Cleans the file in place, keeping the infected file under its name followed
// by the backup suffix ("_Redlof") unless notBackup is set. False when no
// layout was recognised or the file could not be written (memory running out
// included); at every moment the file holds either its old or its new bytes.
// Raises EFOpenError when the file cannot be read.
bool RemoveVirusCode(const std::wstring& path, bool notBackup);
