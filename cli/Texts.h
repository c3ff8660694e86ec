// The words and labels the program prints, as UTF-8: the core's copies of the
// same words are Shift-JIS, as the window needs them, so none is taken from there.
#pragma once

#include <string_view>

namespace texts {

inline constexpr const char* kInfected = "感染";
inline constexpr const char* kClean = "正常";
inline constexpr const char* kRemoved = "駆除";
inline constexpr const char* kDeleted = "削除";
inline constexpr const char* kFailed = "失敗";
inline constexpr const char* kDeleteFailed = "削除失敗";
inline constexpr const char* kRestored = "復元";
inline constexpr const char* kNotInfected = "感染していません";
inline constexpr const char* kNotFound = "ファイルが見つかりません";

inline constexpr const char* kTargets = "対象ファイル=";
inline constexpr const char* kInfectedCount = "感染=";
inline constexpr const char* kRemovedCount = "駆除=";
inline constexpr const char* kDeletedCount = "削除=";
inline constexpr const char* kFailedCount = "失敗=";
inline constexpr const char* kRestoredCount = "復元=";

// Words are compared by their text: each file may hold its own copy of a literal.
inline bool SameWord(const char* a, const char* b) { return std::string_view(a) == b; }

}  // namespace texts
