// The shared name rules, for byte names and wide names alike.
#include "engine/Rules.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
    const wchar_t* name;  // ASCII and wide characters; the byte form is tested where it exists
    bool target;
};

const NameCase kNames[] = {
    {L"index.htm", true},
    {L"INDEX.HTML", true},
    {L"Script.VbS", true},
    {L"FOLDER.HTT", true},
    {L"a.asp", true},
    {L"a.jsp", true},
    {L"a.php", true},
    {L"a.mht", true},
    {L".htm", true},
    {L"two.dots.htm", true},
    {L"page.htm.txt", false},
    {L"page.ht", false},
    {L"page.htmx", false},
    {L"page.", false},
    {L"htm", false},
    {L"", false},
    // A wide character whose low byte is an ASCII letter is not that letter.
    {L"page.\x0148TM", false},
    {L"page.\xFF28TM", false},
    {L"\x30DA\x30FC\x30B8.htm", true},
};

bool IsAscii(std::wstring_view text) {
    for (const wchar_t c : text)
        if (c > 0x7F) return false;
    return true;
}

TEST(Rules, TargetNamesByExtensionInAnyAsciiCase) {
    for (const NameCase& test : kNames) {
        EXPECT_EQ(IsTargetName(std::wstring_view(test.name)), test.target) << test.name;
        const std::wstring wide = test.name;
        if (IsAscii(wide)) {
            EXPECT_EQ(IsTargetName(std::string(wide.begin(), wide.end())), test.target)
                << test.name;
        }
    }
    // Shift-JIS bytes in front of the extension, and one that is no letter.
    EXPECT_TRUE(IsTargetName("\x83\x79\x81\x5B\x83\x57.HTM"));
    EXPECT_FALSE(IsTargetName("page.\xC8TM"));
}

TEST(Rules, TheExtensionOptionListsEveryTargetExtension) {
    EXPECT_EQ(TargetExtensionList(), ".HTM;.HTML;.VBS;.HTT;.ASP;.JSP;.PHP;.MHT;");
    for (const std::string_view extension : kTargetExtensions)
        EXPECT_TRUE(IsTargetName("name" + std::string(extension))) << extension;
}

TEST(Rules, OnlyTheExactCacheFolderNameIsSkipped) {
    const struct {
        const char* name;
        bool skipped;
    } cases[] = {
        {"Temporary Internet Files", true},
        {"temporary internet files", false},
        {"Temporary Internet Files ", false},
        {"Temporary Internet File", false},
        {"", false},
        {"Temporary_Internet_Files", false},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(IsSkippedFolderName(std::string_view(test.name)), test.skipped) << test.name;
        EXPECT_EQ(IsSkippedFolderName(WideAscii(test.name)), test.skipped) << test.name;
    }
    EXPECT_FALSE(IsSkippedFolderName(L"Temporary Internet File\x0173"));
}

TEST(Rules, SameTextAsciiFoldsAsciiLettersOnly) {
    EXPECT_TRUE(SameTextAscii("folder.htt", "FOLDER.HTT"));
    EXPECT_TRUE(SameTextAscii("", ""));
    EXPECT_FALSE(SameTextAscii("folder.htt", "FOLDER.HT"));
    EXPECT_FALSE(SameTextAscii("[", "{"));  // ASCII case folding moves letters only
    EXPECT_FALSE(SameTextAscii("\xE0", "\xC0"));
}

TEST(Rules, WideAsciiKeepsEveryCharacter) {
    EXPECT_EQ(WideAscii(kBackupSuffix), L"_Redlof");
    EXPECT_EQ(WideAscii(kCleaningTempSuffix), L".quellspur-cleaning.tmp");
    EXPECT_EQ(WideAscii(""), L"");
}

}  // namespace
