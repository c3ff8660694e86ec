// What a check asks of the system for each file, traced on the real file
// system: on big trees the calls per file are most of the time, so a file
// costs an open, its reads and a close, and nothing else.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CliFixtures_test.h"

namespace {

using namespace cli_test;

using Calls = std::vector<std::string>;

// The calls made on each file opened by name, in order from the open of its
// name to the close of its descriptor, read from an strace log of one thread.
std::map<std::string, Calls> CallsPerFile(const std::string& log) {
    static const std::regex kCall(R"re(^(?:\d+ +)?(\w+)\(([^,)]*)(?:, "([^"]*)")?.*= (-?\d+))re");
    std::map<std::string, Calls> calls;
    std::map<std::string, std::string> open;  // descriptor -> file name
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        std::smatch call;
        if (!std::regex_search(line, call, kCall)) continue;
        const std::string name = call[1], first = call[2], path = call[3], result = call[4];
        if (name == "openat" && path.ends_with(".htm") && result != "-1") {
            open[result] = path;
            calls[path].push_back(name);
        } else if (open.contains(first)) {
            calls[open[first]].push_back(name);
            if (name == "close") open.erase(first);
        }
    }
    return calls;
}

// A check reads a file to its end in one read when the file fits the read
// buffer, and the short read is its end here on a local disk. When only the
// verdict is shown, it stops at the first signature; a JSON line shows the
// score, so the whole file is read for it.
TEST(SystemCalls, EachFileIsOpenedReadAndClosedOnly) {
    if (system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "no strace";
    const TempFolder temp;
    WriteFile(temp.Path() / "s" / "clean.htm", "<p>clean</p>\n");
    WriteFile(temp.Path() / "s" / "small.htm", Infected());
    // The first signature in the first read, the other two beyond it.
    WriteFile(temp.Path() / "s" / "big.htm",
              "KJ_start()" + std::string(300 * 1024, 'P') + "ExeString Execute(ThisText)");
    WriteFile(temp.Path() / "s" / "skipped.txt", "KJ_start()");
    const Calls whole{"openat", "read", "close"};
    const Calls twoReads{"openat", "read", "read", "close"};

    struct Case {
        std::vector<std::string> args;
        std::string out;
        Calls big;
    };
    const Case cases[] = {
        {{"check", "-j1", "s"}, "s/big.htm -> 感染\ns/small.htm -> 感染\n", whole},
        {{"check", "-j1", "-v", "s"},
         "s/big.htm -> 感染\ns/clean.htm -> 正常\ns/small.htm -> 感染\n",
         whole},
        {{"check", "-j1", "--json", "s"},
         "{\"path\":\"s/big.htm\",\"score\":3,\"outcome\":\"感染\"}\n"
         "{\"path\":\"s/small.htm\",\"score\":3,\"outcome\":\"感染\"}\n"
         "{\"summary\":{\"command\":\"check\",\"targets\":3,\"infected\":2,\"errors\":0,"
         "\"exit_status\":1}}\n",
         twoReads},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[2]);
        const fs::path log = temp.Path() / "trace";
        const Ran run =
            Quellspur(c.args, temp.Path(), {},
                      {"strace", "-qq", "-s", "0", "-e", "trace=%file,%desc", "-o", log.string()});
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.status, 1);
        const auto calls = CallsPerFile(ReadFile(log));
        EXPECT_EQ(calls, (std::map<std::string, Calls>{
                             {"big.htm", c.big}, {"clean.htm", whole}, {"small.htm", whole}}));
    }
}

}  // namespace
