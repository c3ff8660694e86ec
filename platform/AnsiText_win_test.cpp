// The locale text functions under the Japanese ANSI code page.
#include "platform/AnsiText.h"

#include <windows.h>
#include <gtest/gtest.h>

TEST(AnsiTextWin, RunsUnderTheJapaneseCodePage) { EXPECT_EQ(GetACP(), 932u); }

TEST(AnsiTextWin, ComparesIgnoringCaseButNotBlanks) {
    EXPECT_TRUE(AnsiSameText("Execute(ThisText)", "EXECUTE(thistext)"));
    EXPECT_FALSE(AnsiSameText(" Execute(ThisText)", "Execute(ThisText)"));
}
