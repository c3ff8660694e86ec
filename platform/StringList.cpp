// Line splitting, joining and search of the line list.
#include "platform/StringList.h"

#include "platform/AnsiText.h"
#include "platform/Errors.h"

std::vector<std::string> TStringList::SplitLines(std::string_view text) {
    // Everything from the first NUL on is dropped before splitting, so "a\0b" gives {"a"} and text
    // that starts with a NUL gives no lines at all.
    if (const auto nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
    std::vector<std::string> lines;
    size_t pos = 0;
    // The loop stops once pos reaches the end, so a break at the very end adds no empty last line:
    // "a\nb\n" gives {"a", "b"}, while "\r\n" alone still gives {""}.
    while (pos < text.size()) {
        const size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(pos));
            break;
        }
        lines.emplace_back(text.substr(pos, end - pos));
        pos = end;
        // At most one CR and then one LF are taken, so CR LF counts as one break but "\n\r" is two
        // breaks with an empty line between them.
        if (pos < text.size() && text[pos] == '\r') ++pos;
        if (pos < text.size() && text[pos] == '\n') ++pos;
    }
    return lines;
}

std::string TStringList::JoinLines(const std::vector<std::string>& lines) {
    size_t size = 0;
    // Each line takes its own bytes plus two for CR LF, so one reserve covers the whole result.
    for (const auto& line : lines) size += line.size() + 2;
    std::string text;
    text.reserve(size);
    for (const auto& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

std::string TStringList::Text() const { return JoinLines(lines_); }

void TStringList::CheckIndex(int index, int limit) const {
    // Callers pass Count() as the limit for reading and deleting, and Count() + 1 for Insert,
    // where index == Count() appends.
    if (index < 0 || index >= limit)
        throw EStringListError(
            FormatMessage1("リストのインデックスが範囲を超えています (%s)", std::to_string(index)));
}

const std::string& TStringList::Strings(int index) const {
    CheckIndex(index, Count());
    return lines_[static_cast<size_t>(index)];
}

void TStringList::Insert(int index, std::string line) {
    CheckIndex(index, Count() + 1);
    lines_.insert(lines_.begin() + index, std::move(line));
}

void TStringList::Delete(int index) {
    CheckIndex(index, Count());
    lines_.erase(lines_.begin() + index);
}

int TStringList::IndexOf(std::string_view line) const {
    for (int i = 0; i < Count(); ++i)
        if (AnsiSameText(lines_[static_cast<size_t>(i)], line)) return i;
    return -1;
}
