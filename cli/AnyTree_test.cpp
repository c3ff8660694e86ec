// The program on trees that anyone who may write into a site can shape: any
// depth, any number of folders, a low open-file limit, special files.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "cli/CliFixtures_test.h"
#include "cli/Fd.h"

namespace {

using namespace cli_test;

// As `ulimit -n 64` does: both limits, so the program cannot raise its own.
const std::vector<std::string> kOpenFiles64 = {"prlimit", "--nofile=64", "--"};

// Deeper than any path the system can name at once, under a limit far below
// the depth: pages before the descent, at the bottom and after the ascent.
TEST(AnyTree, ChainOfTwentyThousandFoldersUnderALowLimit) {
    const TempFolder temp;
    MakeChain(temp.Path() / "deep", 20000, "d", [](int fd, int level) {
        if (level == 1) WriteAt(fd, "a.htm", Infected());
        if (level == 2) WriteAt(fd, "z.htm", Infected());
        if (level == 20000) WriteAt(fd, "bottom.htm", Infected());
    });
    std::string bottom = "deep";
    for (int level = 0; level < 20000; ++level) bottom += "/d";
    const auto lines = [&](const std::string& word) {
        return "deep/d/a.htm -> " + word + "\n" + bottom + "/bottom.htm -> " + word +
               "\ndeep/d/d/z.htm -> " + word + "\n";
    };
    struct RunCase {
        std::vector<std::string> args;
        std::string out;
        int status;
    };
    const RunCase runs[] = {
        {{"check", "deep"}, lines("感染"), 1},
        {{"clean", "--no-backup", "deep"}, lines("駆除"), 0},
        {{"check", "deep"}, "", 0},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.args[0]);
        const Ran ran = Quellspur(run.args, temp.Path(), {}, kOpenFiles64);
        EXPECT_TRUE(ran.out == run.out) << ran.out.substr(0, 200);
        EXPECT_EQ(ran.err.find("quellspur:"), std::string::npos) << ran.err.substr(0, 300);
        EXPECT_EQ(ran.status, run.status);
    }
}

// Jobs waiting for a thread hold their folders open: many folders of one
// page each must not exhaust the descriptors, and no page may be lost. A
// large clean page first keeps one thread busy while the jobs behind it pile
// up, as many as the pipeline's window holds.
TEST(AnyTree, ThreeThousandFoldersOfOnePageUnderALowLimit) {
    const TempFolder temp;
    WriteFile(temp.Path() / "site" / "10000" / "large.htm", std::string(32 << 20, 'x'));
    std::string expected;
    for (int i = 0; i < 3000; ++i) {
        const std::string page = "site/" + std::to_string(10000 + i) + "/p.htm";
        WriteFile(temp.Path() / page, Infected());
        expected += page + " -> 感染\n";
    }
    for (const std::vector<std::string>& threads :
         {std::vector<std::string>{}, std::vector<std::string>{"-j8"}}) {
        SCOPED_TRACE(threads.empty() ? "default threads" : threads[0]);
        std::vector<std::string> args = {"check", "site"};
        args.insert(args.begin() + 1, threads.begin(), threads.end());
        const Ran ran = Quellspur(args, temp.Path(), {}, kOpenFiles64);
        EXPECT_TRUE(ran.out == expected);
        EXPECT_EQ(ran.err, "対象ファイル=3001 : 感染=3000\n");
        EXPECT_EQ(ran.status, 1);
    }
}

// A FIFO or socket named like a page holds no page: it is passed over,
// never opened (a FIFO would block the open), and is no error.
TEST(AnyTree, SpecialFilesNamedLikePagesArePassedOver) {
    struct SpecialCase {
        const char* name;
        std::function<bool(const fs::path&)> make;
    };
    UniqueFd socketFd(socket(AF_UNIX, SOCK_STREAM, 0));
    const SpecialCase cases[] = {
        {"FIFO", [](const fs::path& path) { return mkfifo(path.c_str(), 0644) == 0; }},
        {"socket",
         [&](const fs::path& path) {
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             path.string().copy(address.sun_path, sizeof address.sun_path - 1);
             return bind(socketFd.Get(), reinterpret_cast<const sockaddr*>(&address),
                         sizeof address) == 0;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder temp;
        WriteFile(temp.Path() / "site" / "clean.htm", "<p>clean</p>\r\n");
        ASSERT_TRUE(c.make(temp.Path() / "site" / "special.htm"));
        for (const char* command : {"check", "clean"}) {
            const Ran ran = Quellspur({command, "-v", "site"}, temp.Path());
            EXPECT_EQ(ran.out, "site/clean.htm -> 正常\n");
            EXPECT_EQ(ran.err.find("quellspur:"), std::string::npos) << ran.err;
            EXPECT_EQ(ran.status, 0);
        }
    }
}

// Memory grows with the depth, not with the depth times the path's length:
// 3,000 levels of 200-character names make a path of 603,000 characters.
// GNU time measures the program alone (wait4): a child forked from this test
// would count the test's own memory as its peak. Memory that the address
// sanitizer keeps back after it is freed is not the program's.
TEST(AnyTree, DeepChainOfLongNamesTakesLittleMemory) {
    const TempFolder temp;
    MakeChain(temp.Path() / "deep", 3000, std::string(200, 'n'), [](int fd, int level) {
        if (level == 3000) WriteAt(fd, "p.htm", Infected());
    });
    const char* sanitizer = getenv("ASAN_OPTIONS");
    const std::string options = "ASAN_OPTIONS=" + std::string(sanitizer ? sanitizer : "") +
                                (sanitizer ? ":" : "") + "quarantine_size_mb=0";
    const Ran ran = Quellspur({"check", "deep"}, temp.Path(), {options},
                              {"/usr/bin/time", "-f", "%M", "-o", ".peak"});
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(std::count(ran.out.begin(), ran.out.end(), '\n'), 1);
    // Its last line: time says first that the status was not 0.
    std::string peak = ReadFile(temp.Path() / ".peak");
    peak.erase(0, peak.find_last_of('\n', peak.size() - 2) + 1);
    const long peakKiB = std::stol(peak);
    EXPECT_LT(peakKiB, 64 * 1024);
}

}  // namespace
