// Status texts: decimal numbers without leading zeros.
#include "scan/StatusTexts.h"

using std::to_string;

// The counts come from std::to_string, with no padding or digit grouping: 3 and 120 give "3 /
// 120".
std::string WalkStatus(int filesListed, int entriesSeen, const std::string& folder) {
    return to_string(filesListed) + " / " + to_string(entriesSeen) + " : " + folder;
}

std::string WalkResultStatus(int filesListed) { return to_string(filesListed) + "のファイル"; }

// The index is printed as given, zero-based, so the last of ten files shows "9 / 10".
std::string ProgressStatus(int index, int count) {
    return to_string(index) + " / " + to_string(count);
}

std::string DropCheckStatus(int targets, int infected) {
    return "対象ファイル=" + to_string(targets) + " : 感染=" + to_string(infected);
}

// The four counters follow the target count in a fixed order: infected, cleaned, deleted, failed.
std::string RemovalStatus(int targets, const RemovalCounts& counts) {
    return "対象ファイル=" + to_string(targets) + " : 感染=" + to_string(counts.infected) +
           " : 駆除=" + to_string(counts.cleaned) + " : 削除=" + to_string(counts.deleted) +
           " : 失敗=" + to_string(counts.failed);
}
