// Extensions, names and folders of wide paths, names outside Shift-JIS included.
#include "scan/PathParts.h"

#include <gtest/gtest.h>

namespace {

// Each entry is followed by ";", the form that HasTargetExtension searches for.
const wchar_t* const kTargets = L".HTM;.HTML;.VBS;.HTT;.ASP;.JSP;.PHP;.MHT;";

// Each wide character is cut to a char, for failure messages only; names outside ASCII come out
// garbled.
std::string Narrow(std::wstring_view text) { return {text.begin(), text.end()}; }

TEST(PathParts, TargetExtensionTest) {
    struct Case {
        const wchar_t* path;
        bool target;
    };
    // The cases cover case folding and the rule that the last dot wins ("notes.txt.vbs" is a
    // target, "page.htm.txt" is not). They also cover partial matches such as ".ht" and ".htmx",
    // which are not whole entries followed by ";", and names outside Shift-JIS.
    const Case cases[] = {
        {L"a.htm", true},
        {L"B.HTML", true},
        {L"c.Vbs", true},
        {L".htm", true},
        {L"x.HtM", true},
        {L"notes.txt.vbs", true},
        {L"d.txt", false},
        {L"e", false},
        {L"page.htm.txt", false},
        {L"x.ht", false},
        {L"x.h", false},
        {L"x.htmx", false},
        {L"x.", false},
        {L"x.;", false},
        {L"C:\\web.htm\\index", false},
        {L"C:\\web\\INDEX.HTM", true},
        {L"C:\\a.b\\c", false},
        {L"x.php", true},
        {L"x.asp", true},
        {L"x.jsp", true},
        {L"x.mht", true},
        {L"x.htt", true},
        {L"x.TM;", false},
        {L"C:\\\u20acuro.htm", true},
        {L"\ud55c\uad6d\uc5b4.vbs", true},
        {L"\U0001F600.htm", true},
        {L"x.\u20acx", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HasTargetExtension(c.path, kTargets), c.target) << Narrow(c.path);
}

TEST(PathParts, ExtensionOfTakesTheLastDotOfTheLastName) {
    // Only the last dot of the last name counts: a dot before the last backslash gives no
    // extension, while a name that is only ".htm" is all extension.
    EXPECT_EQ(ExtensionOf(L"page.htm.txt"), L".txt");
    EXPECT_EQ(ExtensionOf(L"C:\\x.y\\name"), L"");
    EXPECT_EQ(ExtensionOf(L"C:\\x\\.htm"), L".htm");
    EXPECT_EQ(ExtensionOf(L""), L"");
}

TEST(PathParts, NamesAndFolders) {
    EXPECT_EQ(FileNameOf(L"C:\\Sites\\folder.htt"), L"folder.htt");
    EXPECT_EQ(FileNameOf(L"C:\\\u8868\\FOLDER.HTT"), L"FOLDER.HTT");
    EXPECT_EQ(FileNameOf(L"name"), L"name");
    EXPECT_EQ(DesktopIniBeside(L"D:\\Sites\\Web\\Folder.Htt"), L"D:\\Sites\\Web\\desktop.ini");
    // rfind finds the second of the doubled backslashes, so the folder keeps both.
    EXPECT_EQ(DesktopIniBeside(L"E:\\\\FOLDER.HTT"), L"E:\\\\desktop.ini");
    EXPECT_EQ(DesktopIniBeside(L"C:\\\u20ac\\FOLDER.HTT"), L"C:\\\u20ac\\desktop.ini");
}

TEST(PathParts, OneTrailingBackslashGoes) {
    EXPECT_EQ(WithoutTrailingBackslash(L"C:\\"), L"C:");
    EXPECT_EQ(WithoutTrailingBackslash(L"C:\\Sites"), L"C:\\Sites");
    // Of two trailing backslashes, only the last is removed.
    EXPECT_EQ(WithoutTrailingBackslash(L"C:\\Sites\\\\"), L"C:\\Sites\\");
    EXPECT_EQ(WithoutTrailingBackslash(L""), L"");
}

}  // namespace
