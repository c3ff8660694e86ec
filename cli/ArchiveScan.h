// Checking the members of an archive in one pass, nothing unpacked to disk:
// each target member streams through the infection test with a fixed buffer,
// and each other member that begins like an archive is opened in turn, to
// the depth the options allow, as long as the limits hold.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "cli/Options.h"
#include "cli/Progress.h"

// What the pass found, in the archive's order: a target member with its
// score, or an error.
struct ArchiveFinding {
    std::string member;  // its name inside, nested ones as "b.zip!/page.htm"
    int score = 0;
    std::string error;     // set for an error; then `score` means nothing
    std::string note;      // something odd about a member that was checked
    int level = 1;         // 1: a member of the archive itself, 2: of one inside it...
    long long index = -1;  // its place among its archive's members, from 0
    long long top = -1;    // the place of the archive's own member that holds it, or is it
};

struct ArchiveScan {
    std::vector<ArchiveFinding> findings;
    int format = 0;  // libarchive's format code and name
    std::string formatName;
    std::vector<int> filters;  // libarchive's compression filters, innermost first
};

// Reads the archive from the open file `fd` (from its start).
ArchiveScan ScanArchive(int fd, const Options& options, std::span<char> buffer, Progress& progress);

// A member's name that leads out of the folder it would be unpacked into:
// absolute, or with a ".." part.
bool ClimbsOut(std::string_view member);
// A member checked by the same rules as a file in a folder: a target's name,
// not under "Temporary Internet Files", and with --skip-small more than
// 10240 bytes (`size` < 0: not known).
bool IsTargetMember(std::string_view member, long long size, bool skipSmall);

// True when the file `fd` begins like an archive. Reads at most two small blocks.
bool FileLooksLikeArchive(int fd);
