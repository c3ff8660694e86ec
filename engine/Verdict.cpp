// The verdict words of cleaning one file.
#include "engine/Verdict.h"

const char* const kVerdictNotFound = "ファイルが見つかりません";
const char* const kVerdictNotInfected = "感染していません";
const char* const kVerdictRemoved = "駆除";
const char* const kVerdictFailed = "失敗";
