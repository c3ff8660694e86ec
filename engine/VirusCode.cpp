// Recognising the virus's lines in one of its four layouts and removing them.
#include "engine/VirusCode.h"

#include <string_view>

namespace {

constexpr std::string_view kAnchor = "Execute(ThisText)";
constexpr std::string_view kExecute = "Execute";
constexpr std::string_view kStart = "KJ_start()";
constexpr std::string_view kScriptOpen = "<script language=vbscript>";
constexpr std::string_view kScriptClose = "</script>";
constexpr std::string_view kApplet = "\"&\"APPLET NAME=KJ\"&\"";
constexpr std::string_view kBodyLine = "<BODY onload=\"vbscript:KJ_start()\">";
constexpr std::string_view kAttribute = "onload=\"vbscript:KJ_start()\"";
constexpr std::string_view kBodyEnd = "</BODY>";
constexpr std::string_view kHtmlStart = "<HTML>";
constexpr std::string_view kHtmlEnd = "</HTML>";
constexpr size_t kMinPayloadLength = 10000;

bool Contains(const std::string& line, std::string_view text) {
    return line.find(text) != std::string::npos;
}

void DeleteLines(TStringList& lines, int first, int count) {
    for (int i = 0; i < count; ++i) lines.Delete(first);
}

// The lines X-6 to X+1: a script element around the APPLET line, then one
// around the long line, the Execute line and the anchor.
bool HasScriptBlock(const TStringList& lines, int x) {
    return x >= 6 && lines.Strings(x + 1) == kScriptClose &&
           lines.Strings(x - 4) == lines.Strings(x + 1) && lines.Strings(x - 3) == kScriptOpen &&
           lines.Strings(x - 6) == lines.Strings(x - 3) && Contains(lines.Strings(x - 5), kApplet);
}

// Lines X+2 and X+3 close the page; the caller has made sure they exist.
bool ClosesPage(const TStringList& lines, int x) {
    return lines.Strings(x + 2) == kBodyEnd && lines.Strings(x + 3) == kHtmlEnd;
}

bool RemoveBodyFirst(TStringList& lines, int x) {
    if (lines.Count() <= x + 3 || !ClosesPage(lines, x)) return false;
    DeleteLines(lines, x - 6, 10);
    lines.Delete(0);
    return true;
}

// The attribute is searched in the text that remains without the script
// block, so the lines are only changed once it is known to be there.
bool RemoveBodyAttribute(TStringList& lines, int x) {
    TStringList rest = lines;
    DeleteLines(rest, x - 6, 8);
    std::string text = rest.Text();
    const size_t at = text.find(kAttribute);
    if (at == std::string::npos) return false;
    // The byte in front is normally the blank before the attribute; at the very
    // start of the text there is none, and only the attribute goes.
    const size_t from = at == 0 ? 0 : at - 1;
    text.erase(from, at - from + kAttribute.size());
    lines.SetText(text);
    return true;
}

bool RemoveWholePage(TStringList& lines, int x) {
    if (x < 8 || lines.Count() <= x + 3 || lines.Strings(x - 8) != kHtmlStart ||
        !ClosesPage(lines, x))
        return false;
    DeleteLines(lines, x - 8, 12);
    return true;
}

}  // namespace

bool RemoveVirusLayout(TStringList& lines) {
    const int x = lines.IndexOf(kAnchor);
    if (x < 2 || !Contains(lines.Strings(x - 1), kExecute) ||
        lines.Strings(x - 2).size() < kMinPayloadLength || lines.Count() <= x + 1)
        return false;

    if (lines.Strings(x + 1) == kStart) {
        DeleteLines(lines, x - 2, 4);
        return true;
    }
    if (!HasScriptBlock(lines, x)) return false;

    const int body = lines.IndexOf(kBodyLine);
    if (body == 0) return RemoveBodyFirst(lines, x);
    if (body == -1) return RemoveBodyAttribute(lines, x);
    if (body == x - 7) return RemoveWholePage(lines, x);
    return false;
}
