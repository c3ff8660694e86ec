// Lists of paths as find and editors write them.
#include "cli/PathList.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "cli/CliFixtures_test.h"

namespace {

using namespace cli_test;
using Paths = std::vector<std::string>;
using namespace std::string_literals;

// Each byte string goes through a real file. The list starts with "given" to show that
// ReadPathList appends to the paths rather than replacing them.
TEST(ReadPathList, SplitsAtTheChosenEnd) {
    struct ListCase {
        std::string bytes;
        bool nul;
        Paths paths;
    };
    // 70000 bytes is more than the 65536-byte read buffer, so one name spans two reads and must be
    // joined.
    const std::string longName(70000, 'n');  // longer than one read
    const ListCase cases[] = {
        {"a\nb\n", false, {"a", "b"}},
        {"a\n\n\nb", false, {"a", "b"}},  // empty lines skipped, no end needed
        {"", false, {}},
        {"\n", false, {}},
        {" a b \r\n", false, {" a b \r"}},  // a name is its bytes
        {"a\nb\0c\0"s, true, {"a\nb", "c"}},
        {"\0\0a"s, true, {"a"}},
        {longName + "\n" + longName, false, {longName, longName}},
    };
    const TempFolder temp;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 20));
        WriteFile(temp.Path() / "list", c.bytes);
        const int fd = open((temp.Path() / "list").c_str(), O_RDONLY | O_CLOEXEC);
        // Entries already in the vector must survive the read.
        Paths paths{"given"};
        EXPECT_EQ(ReadPathList(fd, c.nul, paths), "");
        close(fd);
        Paths expected{"given"};
        expected.insert(expected.end(), c.paths.begin(), c.paths.end());
        EXPECT_EQ(paths, expected);
    }
}

// A directory opens but cannot be read, so read fails and its errno text comes back after "cannot
// read: ".
TEST(ReadPathList, ReadErrorIsReported) {
    const TempFolder temp;
    const int fd = open(temp.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    Paths paths;
    EXPECT_EQ(ReadPathList(fd, false, paths), "cannot read: Is a directory");
    close(fd);
}

}  // namespace
