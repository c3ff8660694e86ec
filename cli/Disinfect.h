// The verdict of cleaning one infected page or script, as the window gives it.
#pragma once

#include <string>

#include "cli/Backup.h"
#include "engine/Verdict.h"
#include "platform/StringList.h"

struct Verdict {
    FileVerdict verdict;  // not found, not infected, removed or failed
    std::string reason;   // why it failed, or what a success left as it was; may be empty
};

// Tests and cleans the file `name` of the open folder. Not found (a folder
// counts as missing), not infected, removed or failed, in this order. A file
// larger than kMaxCleanSize is not loaded, and one whose lines would take
// more memory than that is not cleaned: it fails with a reason. A page with
// other names (hard links) is cleaned under this one, and the reason says
// that the others stay infected.
// `backup` keeps the original.
Verdict DisinfectPage(int folderFd, const std::string& name, Backup& backup, bool dryRun);

// Cleans a page's text (its bytes up to the first NUL) into `lines` as the
// window cleans it: not infected, failed with the reason, or removed. The
// text is used up. One rule for pages on disk and members of archives.
Verdict CleanText(std::string& text, TStringList& lines);

// The largest page that is cleaned: its lines are held in memory.
inline constexpr long long kMaxCleanSize = 256LL << 20;
