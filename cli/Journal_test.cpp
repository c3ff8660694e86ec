// The journal's lines: every path's bytes come back exactly, and a torn or
// undone line takes nothing with it.
#include "cli/Journal.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include "cli/Escape.h"

namespace {

// Builds an entry with edge values in its numbers: a gid of 65534, an access time of 1 nanosecond,
// and a modification time of -1 seconds with 999999999 nanoseconds, so a sign and nine full digits
// must both survive. Only Cleaned gets a written hash; Moved keeps it empty, and the round trip
// checks that too.
JournalEntry Entry(long long number, const std::string& path, KeptAction action) {
    JournalEntry entry;
    entry.number = number;
    entry.action = action;
    entry.path = path;
    entry.sha256 = std::string(64, 'a');
    if (action == KeptAction::Cleaned) entry.writtenSha256 = std::string(64, 'b');
    entry.original.st_size = 1234;
    entry.original.st_mode = 0100640;
    entry.original.st_uid = 33;
    entry.original.st_gid = 65534;
    entry.original.st_atim = {1000000000, 1};
    entry.original.st_mtim = {-1, 999999999};  // before 1970
    return entry;
}

TEST(Journal, EveryByteOfAPathRoundTrips) {
    // A slash, then every byte from 1 to 255 except the slash, 255 bytes in all; NUL is left out
    // because the loop starts at 1.
    std::string allBytes = "/";
    for (int byte = 1; byte < 256; ++byte)
        if (byte != '/') allBytes += static_cast<char>(byte);
    // A literal %41 must come back as those three bytes, not as 'A', and quotes, backslash,
    // newline and the bytes 0xE9, 0xFF and 0xFE must come back unchanged.
    for (const std::string& path :
         {std::string("/srv/www/index.htm"), std::string("/a/caf\xe9 \"x\"\\%41.php"),
          std::string("/new\nline/\xff\xfe.htm"), allBytes}) {
        for (const KeptAction action : {KeptAction::Cleaned, KeptAction::Moved}) {
            const JournalEntry entry = Entry(7, path, action);
            const std::string line = FormatEntry(entry);
            // A newline inside the formatted text would split one entry over two journal lines.
            EXPECT_EQ(line.find('\n'), std::string::npos);
            const auto parsed = ParseEntry(line);
            ASSERT_TRUE(parsed) << line;
            EXPECT_EQ(parsed->path, path);
            EXPECT_EQ(parsed->number, 7);
            EXPECT_EQ(parsed->action, action);
            EXPECT_EQ(parsed->sha256, entry.sha256);
            EXPECT_EQ(parsed->writtenSha256, entry.writtenSha256);
            EXPECT_EQ(parsed->original.st_mode, entry.original.st_mode);
            EXPECT_EQ(parsed->original.st_uid, 33u);
            EXPECT_EQ(parsed->original.st_gid, 65534u);
            EXPECT_EQ(parsed->original.st_mtim.tv_sec, -1);
            EXPECT_EQ(parsed->original.st_mtim.tv_nsec, 999999999);
            EXPECT_EQ(parsed->original.st_atim.tv_nsec, 1);
        }
    }
}

TEST(Journal, LinesThatAreNotWholeEntriesAreRefused) {
    const std::string whole = FormatEntry(Entry(1, "/a.htm", KeptAction::Cleaned));
    // Every proper prefix, from the empty string to one byte short of the whole line, stands for a
    // run killed mid-write.
    for (size_t cut = 0; cut < whole.size(); ++cut)
        EXPECT_FALSE(ParseEntry(whole.substr(0, cut))) << whole.substr(0, cut);
    for (const char* bad : {"", "{}", "[1]", "{\"n\":1,\"action\":\"cleaned\"}",
                            "{\"n\":1,\"action\":\"gone\",\"path_bytes\":\"/a\"}"})
        EXPECT_FALSE(ParseEntry(bad)) << bad;
    EXPECT_FALSE(PercentDecoded("/a%4"));
    EXPECT_FALSE(PercentDecoded("/a%zz"));
    // The expected string is built with its length, 5, because a literal read up to its NUL would
    // end at "/aA".
    EXPECT_EQ(PercentDecoded("/a%41%00b"), std::string("/aA\0b", 5));
}

// A journal as a killed run leaves it: entries, one undone, a torn last line.
TEST(Journal, ReadingSkipsUndoneEntriesAndATornEnd) {
    // An anonymous in-memory file, so nothing is left on disk.
    const int fd = memfd_create("journal", 0);
    ASSERT_GE(fd, 0);
    JournalEntry undone;
    undone.number = 2;
    undone.undone = true;
    ASSERT_EQ(AppendEntry(fd, Entry(1, "/a.htm", KeptAction::Cleaned)), 0);
    ASSERT_EQ(AppendEntry(fd, Entry(2, "/b.htm", KeptAction::Cleaned)), 0);
    ASSERT_EQ(AppendEntry(fd, Entry(3, "/c/FOLDER.HTT", KeptAction::Moved)), 0);
    ASSERT_EQ(AppendEntry(fd, undone), 0);
    const std::string torn = FormatEntry(Entry(4, "/d.htm", KeptAction::Cleaned));
    // Half of a formatted line with no newline: the torn end.
    ASSERT_EQ(write(fd, torn.data(), torn.size() / 2), static_cast<ssize_t>(torn.size() / 2));
    // The writes left the offset at the end; the journal is read from the start.
    ASSERT_EQ(lseek(fd, 0, SEEK_SET), 0);
    int error = 0;
    const auto entries = ReadJournal(fd, error);
    close(fd);
    EXPECT_EQ(error, 0);
    // Entry 2 is dropped by its undone line and the torn entry 4 is refused without an error,
    // leaving 1 and 3.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].path, "/a.htm");
    EXPECT_EQ(entries[1].path, "/c/FOLDER.HTT");
}

}  // namespace
