// Sample files in the virus's four layouts, written for the tests from the
// layouts' description: lines that the remover recognises, around user content.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace layouts {

using Lines = std::vector<std::string>;

inline const std::string kAnchor = "Execute(ThisText)";
inline const std::string kBodyTag = "<BODY onload=\"vbscript:KJ_start()\">";
inline const std::string kScriptOpen = "<script language=vbscript>";
inline const std::string kScriptClose = "</script>";
inline const std::string kAppletLine =
    "document.write \"<div style='visibility:hidden'><\"&\"APPLET NAME=KJ\"&\"_guest></div>\"";
inline const std::string kExecuteLine = "ExeString = ThisText: Execute ExeString";
inline const std::string kAttribute = "onload=\"vbscript:KJ_start()\"";

// The long line in front of the Execute line.
inline std::string Payload(size_t size = 10000) { return std::string(size, 'P'); }

// The lines X-2 to X+1 of the bare script layout.
inline Lines BareScript(size_t payload = 10000) {
    return {Payload(payload), kExecuteLine, kAnchor, "KJ_start()"};
}

// The lines X-6 to X+1 that the three tagged layouts share.
inline Lines ScriptBlock(const std::string& anchor = kAnchor) {
    return {kScriptOpen, kAppletLine,  kScriptClose, kScriptOpen,
            Payload(),   kExecuteLine, anchor,       kScriptClose};
}

inline Lines Cat(std::initializer_list<Lines> parts) {
    Lines all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The file's bytes: every line followed by the line break.
inline std::string Text(const Lines& lines, const std::string& lineBreak = "\r\n") {
    std::string text;
    for (const auto& line : lines) text += line + lineBreak;
    return text;
}

// A user's page whose body tag carries the virus's onload attribute.
inline Lines BodyAttributePage() {
    return Cat({{"<html>", "<body bgcolor=white " + kAttribute + ">"},
                ScriptBlock(),
                {"<p>page</p>", "</body>", "</html>"}});
}
inline Lines BodyAttributePageCleaned() {
    return {"<html>", "<body bgcolor=white>", "<p>page</p>", "</body>", "</html>"};
}

}  // namespace layouts
