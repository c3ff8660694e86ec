// Walk orders and infected samples for the scan tests.
#include "tests/ScanFixtures_win.h"

#include "engine/TestLayouts.h"
#include "platform/WidePath_win.h"
#include "scan/FolderScanner_win.h"
#include "tests/TestCommandHost.h"

// One ANSI line per wide path, in the same order.
std::vector<std::string> AnsiLines(const std::vector<std::wstring>& paths) {
    std::vector<std::string> lines;
    for (const auto& path : paths) lines.push_back(AnsiFromWide(path));
    return lines;
}

// A throwaway TestCommandHost takes whatever the walk logs or shows. The walk uses the window's
// default extension list.
std::vector<std::string> WalkOrder(const std::string& folder) {
    TestCommandHost host;
    std::vector<std::wstring> found;
    CollectFiles(host, found, WideFromAnsi(folder), kTargets, true);
    return AnsiLines(found);
}

using namespace layouts;

// Each sample is joined from the shared layout pieces. The surrounding lines decide where the
// script block sits: bare at the top, after the body tag, in a body attribute page, or inside a
// whole page.
std::string BareScriptSample() {
    return Text(Cat({{"Option Explicit"}, BareScript(), {"MsgBox \"kept\""}}));
}

std::string BodyFirstSample() {
    return Text(Cat({{kBodyTag, "<p>page</p>"}, ScriptBlock(), {"</BODY>", "</HTML>"}}));
}

std::string BodyAttributeSample() { return Text(BodyAttributePage()); }

std::string WholePageSample() {
    return Text(Cat({{"<HTML>", kBodyTag}, ScriptBlock(), {"</BODY>", "</HTML>", "<p>after</p>"}}));
}

// KJ_start() alone, with no layout around it.
std::string OneSignatureSample() { return Text({"<p>", "KJ_start()", "</p>"}); }

// True when any one of the three signature strings occurs anywhere in the bytes, in any order.
bool HoldsVirusCode(const std::string& bytes) {
    return bytes.find("Execute(ThisText)") != std::string::npos ||
           bytes.find("KJ_start()") != std::string::npos ||
           bytes.find("ExeString") != std::string::npos;
}
