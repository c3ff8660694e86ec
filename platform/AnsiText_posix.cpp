// Portable locale-free stand-ins for the Windows locale text functions (code page 932).
#include "platform/AnsiText.h"

namespace {

// Only a to z change; bytes above 0x7F pass untouched.
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string AnsiUpperCase(std::string_view text) {
    std::string result(text);
    for (size_t i = 0; i < result.size(); ++i) {
        // A lead byte and the byte after it are skipped, so a trail byte in the letter range is
        // not upper-cased; a lead byte at the end just ends the loop.
        if (IsLeadByte(static_cast<unsigned char>(result[i]))) {
            ++i;
            continue;
        }
        result[i] = UpperAscii(result[i]);
    }
    return result;
}

}  // namespace

bool IsLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Lengths are compared first; upper-casing keeps the length.
bool AnsiSameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && AnsiUpperCase(a) == AnsiUpperCase(b);
}
