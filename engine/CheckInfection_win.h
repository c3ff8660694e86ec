// The infection test of a file on disk.
#pragma once

#include <string>

// Reads the file (raising EFOpenError, with the path's ANSI form,
// when it cannot be opened) and returns its infection score.
int CheckInfection(const std::wstring& path);
