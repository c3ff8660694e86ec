// The journal of a clean's run in the store: one JSON object per line, one
// line per original kept, appended and flushed before the page is replaced
// or the file moved, so that no change is ever without its record.
//
//   {"n":1,"action":"cleaned","path":"/srv/www/a.htm","path_bytes":"/srv/www/a.htm",
//    "sha256":"…","written_sha256":"…","size":1234,"mode":33188,"uid":33,"gid":33,
//    "atime_ns":…,"mtime_ns":…}
//   {"n":1,"undone":true}
//
// "path" is for people and jq (JsonText); "path_bytes" gives the path's
// bytes back exactly: bytes outside printable ASCII, and % " \, as %XX.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Fd.h"

enum class KeptAction {
    Cleaned,  // a cleaned file took the original's place
    Moved,    // the file left the tree (a folder template, desktop.ini, NAME_Redlof)
};

struct JournalEntry {
    long long number = 0;  // the kept file's name in the run's "files" folder
    KeptAction action = KeptAction::Cleaned;
    std::string path;           // absolute, as bytes
    std::string sha256;         // of the original
    std::string writtenSha256;  // Cleaned: of what was written in its place
    struct stat original {};    // size, mode, owner and times of the original
    bool undone = false;        // the change did not happen after all
};

std::string FormatEntry(const JournalEntry& entry);
// Empty for a line that is not a whole entry (the torn end of a killed run).
std::optional<JournalEntry> ParseEntry(std::string_view line);

// The entries of a journal in their order, without those undone.
std::vector<JournalEntry> ReadJournal(int fd, int& error);

// Appends the entry as a line and flushes it to disk. Returns 0 or the error number.
int AppendEntry(int fd, const JournalEntry& entry);
