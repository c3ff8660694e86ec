// Paths shown safely. A path is bytes; what it may hold must not steer the
// terminal, and JSON output must stay valid whatever the bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// For a terminal: bytes as they are, except the C0 controls and DEL, the C1
// controls (U+0080 to U+009F, and such bytes standing alone) and the
// backslash, which become \xHH (the backslash \\), so nothing else is changed.
std::string TerminalText(std::string_view bytes);

// The contents of a JSON string: valid UTF-8 passes as it is, with " \ and
// the controls escaped; each byte that is not part of valid UTF-8 becomes
// \uDCHH, the lone low surrogate of Python's "surrogateescape" for byte 0xHH
// (os.fsencode() gives the original bytes back).
std::string JsonText(std::string_view bytes);

// Bytes as %XX, but for those that `kept` lets stand; "%" itself is never kept.
std::string PercentEncoded(std::string_view bytes, bool (*kept)(unsigned char byte));
// The bytes of a %XX encoding; empty when the text is not one.
std::optional<std::string> PercentDecoded(std::string_view text);
