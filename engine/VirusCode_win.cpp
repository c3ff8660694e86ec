// Cleaning an infected file in place, keeping the infected file as a backup.
//
// The rewrite is the cleaned lines joined with CR LF: bytes after a NUL, which
// end the file's text, are not carried over (the backup copy keeps them).
#include "engine/VirusCode_win.h"

#include <new>

#include "engine/CleanWrite_win.h"
#include "engine/Rules.h"
#include "engine/VirusCode.h"

bool RemoveVirusCode(const std::wstring& path, bool notBackup) {
    try {
        TStringList lines;
        lines.LoadFromFile(path);
        if (!RemoveVirusLayout(lines)) return false;
        return ReplaceFileBytes(path, lines.Text(),
                                notBackup ? L"" : path + WideAscii(kBackupSuffix));
    } catch (const std::bad_alloc&) {
        // A file too large to hold in memory with its cleaned text cannot be
        // cleaned, and it is left as it was.
        return false;
    }
}
