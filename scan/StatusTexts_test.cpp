// The status texts of the walk and of the long commands.
#include "scan/StatusTexts.h"

#include <gtest/gtest.h>

namespace {

TEST(StatusTexts, Forms) {
    EXPECT_EQ(WalkStatus(3, 120, "D:\\Sites\\shop\\img"), "3 / 120 : D:\\Sites\\shop\\img");
    // Zero counts print as "0", and a drive root keeps its backslash.
    EXPECT_EQ(WalkStatus(0, 0, "E:\\"), "0 / 0 : E:\\");
    EXPECT_EQ(WalkResultStatus(37), "37のファイル");
    EXPECT_EQ(WalkResultStatus(0), "0のファイル");
    EXPECT_EQ(ProgressStatus(0, 10), "0 / 10");
    EXPECT_EQ(ProgressStatus(9, 10), "9 / 10");
    EXPECT_EQ(DropCheckStatus(12, 2), "対象ファイル=12 : 感染=2");
    // The braced values fill the fields in declaration order, so {3, 1, 2, 1} gives 感染=3, 駆除=1,
    // 削除=2 and 失敗=1.
    EXPECT_EQ(RemovalStatus(40, {3, 1, 2, 1}),
              "対象ファイル=40 : 感染=3 : 駆除=1 : 削除=2 : 失敗=1");
    EXPECT_EQ(RemovalStatus(0, {}), "対象ファイル=0 : 感染=0 : 駆除=0 : 削除=0 : 失敗=0");
    // Six-digit counts print in full, with no grouping.
    EXPECT_EQ(ProgressStatus(99999, 100000), "99999 / 100000");
}

}  // namespace
