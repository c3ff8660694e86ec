// Writing an archive again with its infected members cleaned: the same
// format and compression, the members in their order with their names,
// times, modes, owners and links, then reading the new archive back and
// comparing it member by member with what was meant to be written.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Verdict.h"

enum class MemberAction {
    Clean,  // an infected page: cleaned as the window cleans it, kept as it was when it cannot be
    Leave,  // an infected folder template or NAME_Redlof copy: left out
};

struct RewritePlan {
    int format = 0;  // libarchive's code and name
    std::string formatName;
    std::vector<int> filters;                   // innermost first
    std::map<long long, MemberAction> actions;  // by the member's place; others are copied
    // Folders (inside the archive, "" for its top) whose infected template
    // is left out: their desktop.ini goes with it.
    std::set<std::string> templateFolders;
};

// What became of a member that was cleaned or left out.
struct MemberOutcome {
    long long index;
    std::string member;
    FileVerdict verdict;  // Removed, Failed or Deleted
    std::string reason;   // why a cleaning failed
};

// Why libarchive cannot write the format and filters, or an empty text.
std::string CannotWrite(const RewritePlan& plan);

// Reads the archive from `sourceFd` (from its start) and writes it again as
// planned to `targetFd`, then reads that back and compares. Returns why it
// failed, or an empty text; `outcomes` holds the members cleaned or left out.
std::string RewriteArchive(int sourceFd, int targetFd, const RewritePlan& plan,
                           std::vector<MemberOutcome>& outcomes);
