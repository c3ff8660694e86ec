// Escaping paths for terminals and for JSON.
#include "cli/Escape.h"

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Appends the prefix and two uppercase hex digits: byte 0x1B with prefix "\\x" gives \x1B.
void AppendHexByte(std::string& out, const char* prefix, unsigned char byte) {
    out += prefix;
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
}

// Length of the valid UTF-8 sequence at the start of the text, 0 when the
// first byte does not begin one (overlong forms and surrogates are invalid).
size_t Utf8Length(std::string_view text) {
    // Callers pass non-empty text: the lead byte is read without a size check.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    size_t length = 0;
    // These bounds apply only to the second byte. E0 raises `low` to reject overlong three-byte
    // forms, and ED lowers `high` to reject surrogates, so ED A0 80 gives 0 because A0 is above
    // 9F. F0 and F4 do the same for four bytes, capping at U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid, so each of its bytes is then handled
    // alone.
    if (text.size() < length) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

bool IsC1Sequence(std::string_view sequence) {
    // U+0080 to U+009F encode as C2 80 to C2 9F.
    return sequence.size() == 2 && static_cast<unsigned char>(sequence[0]) == 0xC2 &&
           static_cast<unsigned char>(sequence[1]) <= 0x9F;
}

}  // namespace

std::string TerminalText(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        const auto byte = static_cast<unsigned char>(bytes[0]);
        const size_t length = Utf8Length(bytes);
        // A lone byte 0x80 to 0x9F is a C1 control to an 8-bit terminal;
        // other bytes of invalid UTF-8 stand as they are.
        const bool control = byte < 0x20 || byte == 0x7F ||
                             (length == 0 && byte >= 0x80 && byte <= 0x9F) ||
                             (length != 0 && IsC1Sequence(bytes.substr(0, length)));
        // An invalid byte is consumed alone, so the text after it is still read as UTF-8.
        const size_t taken = length == 0 ? 1 : length;
        if (control) {
            for (size_t i = 0; i < taken; ++i)
                AppendHexByte(out, "\\x", static_cast<unsigned char>(bytes[i]));
        } else if (byte == '\\') {
            out += "\\\\";
        } else {
            out.append(bytes.substr(0, taken));
        }
        bytes.remove_prefix(taken);
    }
    return out;
}

std::string JsonText(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        const auto byte = static_cast<unsigned char>(bytes[0]);
        const size_t length = Utf8Length(bytes);
        if (length == 0) {
            AppendHexByte(out, "\\uDC", byte);
            bytes.remove_prefix(1);
            continue;
        }
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += bytes[0];
        } else if (byte < 0x20 || byte == 0x7F) {
            AppendHexByte(out, "\\u00", byte);
        } else {
            out.append(bytes.substr(0, length));
        }
        bytes.remove_prefix(length);
    }
    return out;
}

std::string PercentEncoded(std::string_view bytes, bool (*kept)(unsigned char byte)) {
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Encoding "%" as %25 keeps decoding unambiguous whatever `kept` allows.
        if (c != '%' && kept(byte))
            out += c;
        else
            AppendHexByte(out, "%", byte);
    }
    return out;
}

std::optional<std::string> PercentDecoded(std::string_view text) {
    const auto hexValue = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Two characters must follow the "%": for "%4", i + 2 equals the size, so the text is
        // rejected.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        // Either case of hex is accepted: "%2F" and "%2f" both give 2 * 16 + 15 = 47, a "/".
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}
