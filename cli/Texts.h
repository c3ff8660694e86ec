// The words and labels the program prints, as UTF-8: the window writes the
// same words in Shift-JIS, so it keeps its own copies.
#pragma once

#include "engine/Verdict.h"

namespace texts {

// The word of a verdict, as the window's log writes it.
constexpr const char* Word(FileVerdict verdict) {
    switch (verdict) {
        case FileVerdict::Clean:
            return "正常";
        case FileVerdict::Infected:
            return "感染";
        case FileVerdict::NotFound:
            return "ファイルが見つかりません";
        case FileVerdict::NotInfected:
            return "感染していません";
        case FileVerdict::Removed:
            return "駆除";
        case FileVerdict::Failed:
            return "失敗";
        case FileVerdict::Deleted:
            return "削除";
        case FileVerdict::DeleteFailed:
            return "削除失敗";
        case FileVerdict::Aborted:
            return "処理中断";
        case FileVerdict::Restored:
            return "復元";
    }
    return "";
}

inline constexpr const char* kTargets = "対象ファイル=";
inline constexpr const char* kInfectedCount = "感染=";
inline constexpr const char* kRemovedCount = "駆除=";
inline constexpr const char* kDeletedCount = "削除=";
inline constexpr const char* kFailedCount = "失敗=";
inline constexpr const char* kRestoredCount = "復元=";

}  // namespace texts
