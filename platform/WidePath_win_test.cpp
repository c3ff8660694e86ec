// Wide paths: their ANSI form and the form handed to the file API.
#include "platform/WidePath_win.h"

#include <gtest/gtest.h>

namespace {

TEST(WidePath, AnsiFormKeepsShiftJisAndShowsTheDefaultCharacterForOthers) {
    EXPECT_EQ(AnsiFromWide(L"C:\\\u65e5\u672c\\\u8868.htm"), "C:\\日本\\表.htm");
    EXPECT_EQ(WideFromAnsi("C:\\日本\\表.htm"), L"C:\\\u65e5\u672c\\\u8868.htm");
    // No look-alike: an e with an accent is not shown as a plain e.
    EXPECT_EQ(AnsiFromWide(L"\u20acuro \u00e9t\u00e9 \U0001F600.htm"), "?uro ?t? ??.htm");
    EXPECT_EQ(AnsiFromWide(L""), "");
    EXPECT_EQ(WideFromAnsi(""), L"");
}

TEST(WidePath, ShortPathsGoAsTheyAre) {
    for (const std::wstring path : {L"C:\\a.htm", L"E:\\\\name", L"C:\\x\\..\\y", L"relative"})
        EXPECT_EQ(ApiPath(path), path);
}

TEST(WidePath, LongPathsGetTheirNormalisedExtendedForm) {
    const std::wstring folder(150, L'f');
    const std::wstring name(150, L'n');
    EXPECT_EQ(ApiPath(L"C:\\" + folder + L"\\\\.\\x\\..\\" + name),
              L"\\\\?\\C:\\" + folder + L"\\" + name);
    EXPECT_EQ(ApiPath(L"\\\\server\\share\\" + folder + L"\\" + name),
              L"\\\\?\\UNC\\server\\share\\" + folder + L"\\" + name);
    const std::wstring extended = L"\\\\?\\C:\\" + folder + L"\\" + name;
    EXPECT_EQ(ApiPath(extended), extended);
}

}  // namespace
