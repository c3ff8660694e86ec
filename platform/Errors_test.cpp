// The texts of error messages and boxes.
#include "platform/Errors.h"

#include <gtest/gtest.h>

TEST(FileErrorText, PutsThePathAboveTheMessage) {
    EXPECT_EQ(FileErrorText("C:\\log\\Redlof.txt", "ログが保存できませんでした"),
              "> C:\\log\\Redlof.txt\r\n\r\nログが保存できませんでした");
}
