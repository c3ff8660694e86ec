// The shared name rules, written once for byte and wide names.
#include "engine/Rules.h"

#include <algorithm>
#include <type_traits>

namespace {

// Moves only the 26 letters a to z to upper case; every other code, wide ones included, comes back
// unchanged, so '[' stays '[' rather than becoming '{'.
template <class Char>
Char UpperAscii(Char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<Char>(c - 'a' + 'A') : c;
}

// Compares any name with an ASCII text: a wide character equals an ASCII
// character only when it has the same code.
template <class Char>
bool SameAscii(std::basic_string_view<Char> name, std::string_view ascii, bool foldCase) {
    // The four-iterator std::equal is false when the lengths differ, and each side is compared by
    // its unsigned code, so a wide 0x0148 stays 0x0148 and never equals 'H' (0x48).
    return std::equal(name.begin(), name.end(), ascii.begin(), ascii.end(), [&](Char x, char y) {
        const auto code = static_cast<std::make_unsigned_t<Char>>(foldCase ? UpperAscii(x) : x);
        return code == static_cast<unsigned char>(foldCase ? UpperAscii(y) : y);
    });
}

// The extension runs from the last dot on, dot included: "page.htm.txt" gives ".txt" and fails,
// ".htm" gives ".htm" and matches ".HTM", and a name with no dot is never a target.
template <class Char>
bool IsTarget(std::basic_string_view<Char> name) {
    const size_t dot = name.rfind(Char('.'));
    if (dot == std::basic_string_view<Char>::npos) return false;
    const std::basic_string_view<Char> extension = name.substr(dot);
    return std::any_of(std::begin(kTargetExtensions), std::end(kTargetExtensions),
                       [&](std::string_view target) { return SameAscii(extension, target, true); });
}

}  // namespace

// Every extension, the last one too, is followed by ';'.
std::string TargetExtensionList() {
    std::string list;
    for (const std::string_view extension : kTargetExtensions) (list += extension) += ';';
    return list;
}

bool IsTargetName(std::string_view name) { return IsTarget(name); }
bool IsTargetName(std::wstring_view name) { return IsTarget(name); }

// Compared without case folding: "temporary internet files" is not skipped.
bool IsSkippedFolderName(std::string_view name) {
    return SameAscii(name, kSkippedFolderName, false);
}
bool IsSkippedFolderName(std::wstring_view name) {
    return SameAscii(name, kSkippedFolderName, false);
}

// Both sides are folded, so "folder.htt" equals "FOLDER.HTT".
bool SameTextAscii(std::string_view a, std::string_view b) { return SameAscii(a, b, true); }

// Each ASCII character keeps its code as a wide character.
std::wstring WideAscii(std::string_view ascii) { return std::wstring(ascii.begin(), ascii.end()); }
