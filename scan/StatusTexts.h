// The status texts of the folder scanner and of the long commands.
#pragma once

#include <string>

// On entering a folder: "3 / 120 : D:\Sites\shop\img".
std::string WalkStatus(int filesListed, int entriesSeen, const std::string& folder);

// At the end of a walk: "37のファイル".
std::string WalkResultStatus(int filesListed);

// After the file at the zero-based index: "0 / 10".
std::string ProgressStatus(int index, int count);

// Closing status of the dropped-files check: "対象ファイル=12 : 感染=2".
std::string DropCheckStatus(int targets, int infected);

// The four counters of a disk removal, each 0 when it begins.
struct RemovalCounts {
    int infected = 0;
    int cleaned = 0;
    int deleted = 0;
    int failed = 0;
};

// Closing status of the disk removal: "対象ファイル=40 : 感染=3 : 駆除=1 : 削除=2 : 失敗=1".
std::string RemovalStatus(int targets, const RemovalCounts& counts);
