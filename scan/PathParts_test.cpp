// Extensions, names and folders of ANSI paths, double-byte names included.
#include "scan/PathParts.h"

#include <gtest/gtest.h>

namespace {

const char* const kTargets = ".HTM;.HTML;.VBS;.HTT;.ASP;.JSP;.PHP;.MHT;";

TEST(PathParts, TargetExtensionTest) {
    struct Case {
        const char* path;
        bool target;
    };
    const Case cases[] = {
        {"a.htm", true},          {"B.HTML", true},         {"c.Vbs", true},
        {".htm", true},           {"x.HtM", true},          {"notes.txt.vbs", true},
        {"d.txt", false},         {"e", false},             {"page.htm.txt", false},
        {"x.ht", false},          {"x.h", false},           {"x.htmx", false},
        {"x.", false},            {"x.;", false},           {"C:\\web.htm\\index", false},
        {"C:\\web\\INDEX.HTM", true}, {"C:\\a.b\\c", false}, {"x.php", true},
        {"x.asp", true},          {"x.jsp", true},          {"x.mht", true},
        {"x.htt", true},          {"x.TM;", false},
    };
    for (const Case& c : cases) EXPECT_EQ(HasTargetExtension(c.path, kTargets), c.target) << c.path;
}

TEST(PathParts, ExtensionOfTakesTheLastDotOfTheLastName) {
    EXPECT_EQ(ExtensionOf("page.htm.txt"), ".txt");
    EXPECT_EQ(ExtensionOf("C:\\x.y\\name"), "");
    EXPECT_EQ(ExtensionOf("C:\\x\\.htm"), ".htm");
    EXPECT_EQ(ExtensionOf(""), "");
}

// "表" and "ソ" end in the byte 0x5C, the backslash.
TEST(PathParts, TrailBytesAreNotBackslashes) {
    EXPECT_EQ(FileNameOf("C:\\表\\FOLDER.HTT"), "FOLDER.HTT");
    EXPECT_EQ(FileNameOf("C:\\x\\表FOLDER.HTT"), "表FOLDER.HTT");
    EXPECT_EQ(WithoutTrailingBackslash("C:\\表"), "C:\\表");
    EXPECT_EQ(WithoutTrailingBackslash("C:\\ソ\\"), "C:\\ソ");
    EXPECT_EQ(DesktopIniBeside("C:\\表\\FOLDER.HTT"), "C:\\表\\desktop.ini");
    EXPECT_EQ(DesktopIniBeside("C:\\x\\表.htt"), "C:\\x\\desktop.ini");
    EXPECT_TRUE(HasTargetExtension("C:\\表.htm", kTargets));
}

TEST(PathParts, NamesAndFolders) {
    EXPECT_EQ(FileNameOf("C:\\Sites\\folder.htt"), "folder.htt");
    EXPECT_EQ(FileNameOf("name"), "name");
    EXPECT_EQ(DesktopIniBeside("D:\\Sites\\Web\\Folder.Htt"), "D:\\Sites\\Web\\desktop.ini");
    EXPECT_EQ(DesktopIniBeside("E:\\\\FOLDER.HTT"), "E:\\\\desktop.ini");
}

TEST(PathParts, OneTrailingBackslashGoes) {
    EXPECT_EQ(WithoutTrailingBackslash("C:\\"), "C:");
    EXPECT_EQ(WithoutTrailingBackslash("C:\\Sites"), "C:\\Sites");
    EXPECT_EQ(WithoutTrailingBackslash("C:\\Sites\\\\"), "C:\\Sites\\");
    EXPECT_EQ(WithoutTrailingBackslash(""), "");
}

}  // namespace
