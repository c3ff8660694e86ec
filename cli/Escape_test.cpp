// Paths made safe for terminals and JSON.
#include "cli/Escape.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

struct EscapeCase {
    std::string bytes;
    std::string terminal;
    std::string json;
};

TEST(Escape, TerminalAndJsonForms) {
    const EscapeCase cases[] = {
        {"/srv/www/index.htm", "/srv/www/index.htm", "/srv/www/index.htm"},
        {"日本語.htm", "日本語.htm", "日本語.htm"},
        {"a\nb\tc\x1b[31m", "a\\x0Ab\\x09c\\x1B[31m", "a\\u000Ab\\u0009c\\u001B[31m"},
        {"back\\slash \"q\"", "back\\\\slash \"q\"", "back\\\\slash \\\"q\\\""},
        {"del\x7f", "del\\x7F", "del\\u007F"},
        // U+009B, the one-character CSI, as UTF-8 and as a lone byte.
        {"c1\xC2\x9B", "c1\\xC2\\x9B", "c1\xC2\x9B"},
        {"lone\x9B", "lone\\x9B", "lone\\uDC9B"},
        // Shift-JIS and Latin-1 names are not UTF-8: bytes for the terminal,
        // but those that look like C1 controls; surrogate escapes for JSON.
        {"\x93\xfa\x96\x7b.htm", "\\x93\xfa\\x96{.htm", "\\uDC93\\uDCFA\\uDC96{.htm"},
        {"caf\xe9", "caf\xe9", "caf\\uDCE9"},
        {"nul\0x"s, "nul\\x00x", "nul\\u0000x"},
        // Overlong and surrogate forms are not valid UTF-8.
        {"\xC0\xAF\xED\xA0\x80", "\xC0\xAF\xED\xA0\\x80", "\\uDCC0\\uDCAF\\uDCED\\uDCA0\\uDC80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TerminalText(c.bytes), c.terminal) << c.bytes;
        EXPECT_EQ(JsonText(c.bytes), c.json) << c.bytes;
    }
}

}  // namespace
