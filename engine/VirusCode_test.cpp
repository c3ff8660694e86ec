// Recognising and removing the virus's layouts in a line list.
#include "engine/VirusCode.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Infection.h"
#include "engine/TestLayouts.h"

namespace {

using namespace layouts;

// A line of a sample replaced, counted from the anchor line.
Lines WithLine(Lines lines, int offsetFromAnchor, const std::string& replacement) {
    // The offset counts from the first line equal to kAnchor; at() checks the index, so an offset
    // outside the sample fails the test instead of writing past the end.
    const auto anchor = std::find(lines.begin(), lines.end(), kAnchor) - lines.begin();
    lines.at(static_cast<size_t>(anchor + offsetFromAnchor)) = replacement;
    return lines;
}

Lines BodyFirstPage() {
    return Cat({{kBodyTag, "<p>top</p>"}, ScriptBlock(), {"</BODY>", "</HTML>", "<p>tail</p>"}});
}
Lines WholePage() {
    return Cat({{"<p>user</p>", "<HTML>", kBodyTag},
                ScriptBlock(),
                {"</BODY>", "</HTML>", "<p>after</p>"}});
}

// A refusal case gives {} for cleaned, since Check then compares the list with input instead.
struct LayoutCase {
    const char* name;
    Lines input;
    bool removed;
    Lines cleaned;  // only when removed; otherwise the input must stay as it was
};

TStringList ListOf(const Lines& lines) {
    TStringList list;
    for (const auto& line : lines) list.Add(line);
    return list;
}

// Both the return value and the list are checked; for a refusal the list must equal the input line
// by line, so any edit made before a false shows up.
void Check(const LayoutCase& c) {
    TStringList list = ListOf(c.input);
    EXPECT_EQ(RemoveVirusLayout(list), c.removed) << c.name;
    EXPECT_EQ(list.Lines(), c.removed ? c.cleaned : c.input) << c.name;
}

TEST(RemoveVirusLayout, CleansEachLayoutByteExactly) {
    // The case-changed body tag and anchor are still removed, so those two lines are found
    // ignoring case; 10001 bytes is just above the 10000-byte minimum for the line two above the
    // anchor.
    const LayoutCase cases[] = {
        {"bare script", Cat({{"<html>"}, BareScript(), {"</html>"}}), true, {"<html>", "</html>"}},
        {"body-first", BodyFirstPage(), true, {"<p>top</p>", "<p>tail</p>"}},
        {"body-first, the whole file",
         Cat({{kBodyTag}, ScriptBlock(), {"</BODY>", "</HTML>"}}),
         true,
         {}},
        {"body-first, body tag in other case",
         Cat({{"<body ONLOAD=\"vbscript:kj_start()\">"}, ScriptBlock(), {"</BODY>", "</HTML>"}}),
         true,
         {}},
        {"body-attribute", BodyAttributePage(), true, BodyAttributePageCleaned()},
        {"body-attribute after the script",
         Cat({{"<html>"}, ScriptBlock(), {"<body " + kAttribute + " text=black>", "</html>"}}),
         true,
         {"<html>", "<body text=black>", "</html>"}},
        {"whole-page", WholePage(), true, {"<p>user</p>", "<p>after</p>"}},
        {"anchor in capitals", WithLine(BodyAttributePage(), 0, "EXECUTE(THISTEXT)"), true,
         BodyAttributePageCleaned()},
        {"payload of 10001 bytes", BareScript(10001), true, {}},
    };
    for (const auto& c : cases) Check(c);
}

TEST(RemoveVirusLayout, WholePageAsTheWholeFileLeavesNoText) {
    TStringList list = ListOf(Cat({{"<HTML>", kBodyTag}, ScriptBlock(), {"</BODY>", "</HTML>"}}));
    EXPECT_TRUE(RemoveVirusLayout(list));
    EXPECT_EQ(list.Text(), "");
}

TEST(RemoveVirusLayout, RefusesNearMissesOfTheCommonTests) {
    const LayoutCase cases[] = {
        {"no anchor line", {}, false, {}},
        {"anchor with a blank in front", WithLine(BareScript(), 0, " " + kAnchor), false, {}},
        {"anchor on line 1", {kExecuteLine, kAnchor, "KJ_start()"}, false, {}},
        {"anchor on line 0", {kAnchor, "KJ_start()"}, false, {}},
        {"no Execute above the anchor", WithLine(BareScript(), -1, "execute ExeString"), false, {}},
        {"payload of 9999 bytes", BareScript(9999), false, {}},
        {"anchor is the last line", {Payload(), kExecuteLine, kAnchor}, false, {}},
        {"start call in other case", WithLine(BareScript(), 1, "kj_start()"), false, {}},
    };
    for (const auto& c : cases) Check(c);
}

TEST(RemoveVirusLayout, RefusesNearMissesOfTheScriptBlock) {
    const Lines page = BodyAttributePage();
    const LayoutCase cases[] = {
        {"anchor above line 6",
         {kScriptOpen, Payload(), kExecuteLine, kAnchor, kScriptClose, "<b " + kAttribute + ">"},
         false,
         {}},
        {"X+1 in capitals", WithLine(page, 1, "</SCRIPT>"), false, {}},
        {"X-4 not a closing tag", WithLine(page, -4, "<!-- -->"), false, {}},
        {"X-3 in other case", WithLine(page, -3, "<script language=VBScript>"), false, {}},
        {"X-6 with a blank", WithLine(page, -6, "<script  language=vbscript>"), false, {}},
        {"X-5 without the quotes", WithLine(page, -5, "APPLET NAME=KJ"), false, {}},
    };
    for (const auto& c : cases) Check(c);
}

TEST(RemoveVirusLayout, RefusesNearMissesOfTheBodyLine) {
    const Lines bodyFirst = BodyFirstPage();
    const Lines wholePage = WholePage();
    const LayoutCase cases[] = {
        {"body line below the script", Cat({ScriptBlock(), {kBodyTag}}), false, {}},
        {"body line above a whole page's frame",
         Cat({{"<p>", kBodyTag, "<HTML>", "<p>"}, ScriptBlock(), {"</BODY>", "</HTML>"}}),
         false,
         {}},
        {"body-first without X+3", Cat({{kBodyTag}, ScriptBlock(), {"</BODY>"}}), false, {}},
        {"body-first, X+2 in other case", WithLine(bodyFirst, 2, "</body>"), false, {}},
        {"body-first, X+3 in other case", WithLine(bodyFirst, 3, "</html>"), false, {}},
        {"body-attribute without the attribute",
         Cat({{"<html>", "<body>"}, ScriptBlock()}),
         false,
         {}},
        {"attribute only inside the script",
         Cat({{"<html>"}, WithLine(ScriptBlock(), -5, kAppletLine + " " + kAttribute)}),
         false,
         {}},
        {"attribute in other case",
         Cat({{"<body ONLOAD=\"vbscript:KJ_start()\" x>"}, ScriptBlock()}),
         false,
         {}},
        {"whole-page, X-8 in other case", WithLine(wholePage, -8, "<html>"), false, {}},
        {"whole-page, X+2 not the body end", WithLine(wholePage, 2, "</B0DY>"), false, {}},
        {"whole-page, X+3 not the page end", WithLine(wholePage, 3, "</HTML >"), false, {}},
        {"whole-page without X+3",
         Cat({{"<HTML>", kBodyTag}, ScriptBlock(), {"</BODY>"}}),
         false,
         {}},
    };
    for (const auto& c : cases) Check(c);
}

TEST(RemoveVirusLayout, RemovesTheAttributeWithTheByteInFront) {
    // The erased byte is whatever precedes the attribute in the joined text, not necessarily a
    // blank; at offset 0 the blank after it stays, and a second copy stays since only the first is
    // found.
    const LayoutCase cases[] = {
        // The LF of the line break goes; the CR left behind still ends the line.
        {"attribute at a line start",
         Cat({{"<html>", "<body bgcolor=white", kAttribute + ">"}, ScriptBlock(), {"</html>"}}),
         true,
         {"<html>", "<body bgcolor=white", ">", "</html>"}},
        {"attribute at the start of the text",
         Cat({{kAttribute + " class=x>"}, ScriptBlock()}),
         true,
         {" class=x>"}},
        {"only the first attribute",
         Cat({{"<body a " + kAttribute + ">", "<p " + kAttribute + ">"}, ScriptBlock()}),
         true,
         {"<body a>", "<p " + kAttribute + ">"}},
    };
    for (const auto& c : cases) Check(c);
}

TEST(RemoveVirusLayout, RemovesOnlyTheFirstOfTwoCopies) {
    // IndexOf gives the first anchor, so only the first copy goes; the remaining copy must still
    // score 3 on the rejoined text.
    const Lines input = Cat({{"<html>"}, BareScript(), {"<p>mid</p>"}, BareScript(), {"</html>"}});
    TStringList list = ListOf(input);
    EXPECT_TRUE(RemoveVirusLayout(list));
    EXPECT_EQ(list.Lines(), Cat({{"<html>", "<p>mid</p>"}, BareScript(), {"</html>"}}));
    EXPECT_EQ(InfectionScore(list.Text()), 3);
}

// Every shortened form of every layout: lines past the end are never read,
// and a refusal leaves the list as it was.
TEST(RemoveVirusLayout, NeverReadsPastTheEndOfAShortenedLayout) {
    for (const Lines& full :
         {Cat({{"<html>"}, BareScript()}), BodyFirstPage(), BodyAttributePage(), WholePage()}) {
        // Every prefix, from the empty list to the full layout, is tried.
        for (size_t count = 0; count <= full.size(); ++count) {
            const Lines input(full.begin(), full.begin() + static_cast<long>(count));
            TStringList list = ListOf(input);
            // A prefix that is itself a complete layout may be removed, and is then only checked
            // for not reading out of range.
            if (!RemoveVirusLayout(list)) {
                EXPECT_EQ(list.Lines(), input) << count;
            }
        }
    }
}

}  // namespace
