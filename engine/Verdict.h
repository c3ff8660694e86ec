// The verdict word of cleaning one file, and deletion to the recycle bin.
#pragma once

#include <string>

extern const char* const kVerdictNotFound;     // "ファイルが見つかりません"
extern const char* const kVerdictNotInfected;  // "感染していません"
extern const char* const kVerdictRemoved;      // "駆除"
extern const char* const kVerdictFailed;       // "失敗"

// Windows: tests and cleans one file; returns one of the four verdict words.
std::string DisinfectFile(const std::wstring& path, bool notBackup);

// Windows: sends one file to the recycle bin through the shell, owned by the
// given window. 0 when the file is gone to the bin; nonzero on failure,
// including when the shell reports success but the file is still there.
int DeleteToRecycleBin(void* ownerWindow, const std::wstring& path);
