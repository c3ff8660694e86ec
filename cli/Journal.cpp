// Writing and reading the journal's lines.
#include "cli/Journal.h"

#include <unistd.h>

#include <cctype>
#include <charconv>
#include <map>

#include "cli/Escape.h"
#include "cli/FileMoves.h"

namespace {

// The bytes of a path that stay as they are in its exact form: printable
// ASCII that no JSON string or reader would change.
bool KeptInJournal(unsigned char byte) {
    // Space, control bytes, DEL, bytes of 0x80 and above, quote and backslash are all outside the
    // kept range.
    return byte > 0x20 && byte < 0x7F && byte != '"' && byte != '\\';
}

// Seconds times 10^9 plus nanoseconds: 2 s and 5 ns give 2000000005.
long long Nanoseconds(const timespec& time) {
    return static_cast<long long>(time.tv_sec) * 1000000000LL + time.tv_nsec;
}

// Division truncates toward zero, so a negative count leaves a negative remainder, and the fix-up
// borrows a second. -1 gives 0 s and -1 ns, which becomes -1 s and 999999999 ns.
timespec FromNanoseconds(long long ns) {
    timespec time{};
    time.tv_sec = static_cast<time_t>(ns / 1000000000LL);
    time.tv_nsec = static_cast<long>(ns % 1000000000LL);
    if (time.tv_nsec < 0) {
        time.tv_nsec += 1000000000L;
        --time.tv_sec;
    }
    return time;
}

// The members of a flat JSON object, each value as it stands: a string's
// contents still escaped, a number's digits. Empty when the line is not one.
std::optional<std::map<std::string, std::string>> Members(std::string_view line) {
    std::map<std::string, std::string> members;
    size_t i = 0;
    auto skipSpace = [&] {
        while (i < line.size() && isspace(static_cast<unsigned char>(line[i]))) ++i;
    };
    // A backslash skips the byte after it, so an escaped quote does not end the string. Without a
    // closing quote the string is refused.
    auto string = [&](std::string& out) {
        if (i >= line.size() || line[i] != '"') return false;
        const size_t start = ++i;
        while (i < line.size() && line[i] != '"') i += line[i] == '\\' ? 2 : 1;
        if (i >= line.size()) return false;
        out = line.substr(start, i - start);
        ++i;
        return true;
    };
    skipSpace();
    // An empty object is refused, because a key must follow the brace.
    if (i >= line.size() || line[i++] != '{') return std::nullopt;
    for (;;) {
        skipSpace();
        std::string key, value;
        if (!string(key)) return std::nullopt;
        skipSpace();
        if (i >= line.size() || line[i++] != ':') return std::nullopt;
        skipSpace();
        // A bare value is a run of letters, digits and '-', which covers integers and true, false
        // and null. A fraction, array or nested object makes the line unreadable.
        if (i < line.size() && line[i] == '"') {
            if (!string(value)) return std::nullopt;
        } else {
            const size_t start = i;
            while (i < line.size() &&
                   (isalnum(static_cast<unsigned char>(line[i])) || line[i] == '-'))
                ++i;
            if (i == start) return std::nullopt;
            value = line.substr(start, i - start);
        }
        // A repeated key keeps its last value.
        members[key] = value;
        skipSpace();
        if (i < line.size() && line[i] == ',') {
            ++i;
            continue;
        }
        // Whatever follows the closing brace is not looked at.
        if (i < line.size() && line[i] == '}') break;
        return std::nullopt;
    }
    return members;
}

template <typename T>
bool Number(const std::map<std::string, std::string>& members, const char* key, T& out) {
    const auto found = members.find(key);
    if (found == members.end()) return false;
    long long value = 0;
    const std::string& text = found->second;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return false;
    out = static_cast<T>(value);
    return true;
}

}  // namespace

std::string FormatEntry(const JournalEntry& entry) {
    std::string line = "{\"n\":" + std::to_string(entry.number);
    // An undone marker carries only the number of the entry it cancels.
    if (entry.undone) return line + ",\"undone\":true}";
    line += ",\"action\":\"";
    line += entry.action == KeptAction::Cleaned ? "cleaned" : "moved";
    // The path is written twice: JSON-escaped for readers, and percent-encoded to keep its exact
    // bytes, which is what ParseEntry reads back.
    line += "\",\"path\":\"" + JsonText(entry.path) + "\",\"path_bytes\":\"" +
            PercentEncoded(entry.path, KeptInJournal) + "\",\"sha256\":\"" + entry.sha256 + "\"";
    if (entry.action == KeptAction::Cleaned)
        line += ",\"written_sha256\":\"" + entry.writtenSha256 + "\"";
    const struct stat& st = entry.original;
    // The mode is the whole st_mode, type bits included. Times are written in nanoseconds.
    line += ",\"size\":" + std::to_string(st.st_size) + ",\"mode\":" + std::to_string(st.st_mode) +
            ",\"uid\":" + std::to_string(st.st_uid) + ",\"gid\":" + std::to_string(st.st_gid) +
            ",\"atime_ns\":" + std::to_string(Nanoseconds(st.st_atim)) +
            ",\"mtime_ns\":" + std::to_string(Nanoseconds(st.st_mtim)) + "}";
    return line;
}

std::optional<JournalEntry> ParseEntry(std::string_view line) {
    const auto members = Members(line);
    if (!members) return std::nullopt;
    JournalEntry entry;
    if (!Number(*members, "n", entry.number)) return std::nullopt;
    // A line with "undone" is a marker, and its other members are not read.
    if (members->contains("undone")) {
        entry.undone = members->at("undone") == "true";
        return entry;
    }
    const auto get = [&](const char* key) -> std::string {
        const auto found = members->find(key);
        return found == members->end() ? std::string() : found->second;
    };
    const std::string action = get("action");
    if (action != "cleaned" && action != "moved") return std::nullopt;
    entry.action = action == "cleaned" ? KeptAction::Cleaned : KeptAction::Moved;
    const auto path = PercentDecoded(get("path_bytes"));
    // Only an absolute path is accepted.
    if (!path || path->empty() || (*path)[0] != '/') return std::nullopt;
    entry.path = *path;
    entry.sha256 = get("sha256");
    entry.writtenSha256 = get("written_sha256");
    // 64 is the length of a SHA-256 digest in hex. The written digest is required only for a
    // cleaned file.
    if (entry.sha256.size() != 64) return std::nullopt;
    if (entry.action == KeptAction::Cleaned && entry.writtenSha256.size() != 64)
        return std::nullopt;
    long long atime = 0, mtime = 0;
    struct stat& st = entry.original;
    // All six numbers must be present and whole, or the line is dropped.
    if (!Number(*members, "size", st.st_size) || !Number(*members, "mode", st.st_mode) ||
        !Number(*members, "uid", st.st_uid) || !Number(*members, "gid", st.st_gid) ||
        !Number(*members, "atime_ns", atime) || !Number(*members, "mtime_ns", mtime))
        return std::nullopt;
    st.st_atim = FromNanoseconds(atime);
    st.st_mtim = FromNanoseconds(mtime);
    return entry;
}

std::vector<JournalEntry> ReadJournal(int fd, int& error) {
    std::string text;
    char buffer[1 << 16];
    for (;;) {
        // Reads from the descriptor's current position to its end, keeping the whole text in
        // memory.
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = errno;
            return {};
        }
        if (got == 0) break;
        text.append(buffer, static_cast<size_t>(got));
    }
    std::vector<JournalEntry> entries;
    size_t start = 0;
    // A last line with no newline is still parsed. Lines that do not parse are skipped.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const auto entry = ParseEntry(std::string_view(text).substr(start, end - start));
        start = end + 1;
        if (!entry) continue;
        if (!entry->undone) {
            entries.push_back(*entry);
            continue;
        }
        // A marker removes every earlier entry with its number. A later entry with the same number
        // stays.
        std::erase_if(entries, [&](const JournalEntry& e) { return e.number == entry->number; });
    }
    return entries;
}

int AppendEntry(int fd, const JournalEntry& entry) {
    if (const int error = WriteAll(fd, FormatEntry(entry) + "\n")) return error;
    // Each entry is flushed on its own, so it is on disk before the call returns.
    return fsync(fd) == 0 ? 0 : errno;
}
