// The infection test of a file on disk.
#include "engine/CheckInfection_win.h"

#include "engine/Infection.h"
#include "platform/Files_win.h"

// The file is read through a bounded buffer and no further than the score
// needs: up to its first NUL, or until all three signatures were seen.
int CheckInfection(const std::wstring& path) {
    InfectionScanner scanner;
    ReadFileChunks(path, [&](std::string_view chunk) { return scanner.Feed(chunk); });
    return scanner.Score();
}
