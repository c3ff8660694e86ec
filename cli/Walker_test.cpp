// The walk on the real file system: its order, the folders it holds open,
// and folders changed while it is away from them.
#include "cli/Walker.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "cli/CliFixtures_test.h"
#include "cli/Pipeline.h"

namespace {

using namespace cli_test;

struct Walked {
    std::vector<std::string> lines;  // "path" of a target, "path: error" of an error
    int mostDescriptors = 0;         // open in this process while a job was taken
};

Walked WalkTree(const std::vector<std::string>& paths, size_t openFolders,
                const std::function<void(const Job&)>& onJob = {}) {
    Walked walked;
    WalkRules rules;
    rules.openFolders = openFolders;
    Progress progress;
    Walk(paths, rules, progress, [&](Job job) {
        walked.mostDescriptors = std::max(walked.mostDescriptors, OpenDescriptors());
        walked.lines.push_back(job.error.empty() ? job.Path() : job.Path() + ": " + job.error);
        if (onJob) onJob(job);
    });
    return walked;
}

// A chain 40 folders deep with a page before and after the folder at each
// level, beside 30 folders of one page each: on the way back up every level
// is needed again, so with few descriptors most are opened a second time.
TEST(Walk, SameOrderWithinAnyNumberOfOpenFolders) {
    const TempFolder temp;
    const fs::path top = temp.Path() / "top";
    MakeChain(top, 40, "d", [](int fd, int) {
        WriteAt(fd, "a.htm", "");
        WriteAt(fd, "z.htm", "");
    });
    WriteFile(top / "a.htm", "");
    WriteFile(top / "z.htm", "");
    for (int i = 0; i < 30; ++i) WriteFile(top / "w" / std::to_string(100 + i) / "p.htm", "");

    std::vector<std::string> expected, comingUp;
    std::string path = top.string();
    for (int level = 0; level <= 40; ++level, path += "/d") {
        expected.push_back(path + "/a.htm");
        if (level > 0) comingUp.insert(comingUp.begin(), path + "/z.htm");
    }
    expected.insert(expected.end(), comingUp.begin(), comingUp.end());
    for (int i = 0; i < 30; ++i)
        expected.push_back((top / "w" / std::to_string(100 + i) / "p.htm").string());
    expected.push_back((top / "z.htm").string());

    const int before = OpenDescriptors();
    for (const size_t openFolders : {4, 5, 9, 64}) {
        SCOPED_TRACE(openFolders);
        const Walked walked = WalkTree({top.string()}, openFolders);
        EXPECT_EQ(walked.lines, expected);
        EXPECT_LE(walked.mostDescriptors, before + static_cast<int>(openFolders));
    }
}

// Jobs waiting in the pipeline hold their folders: the walk waits for them
// rather than open more than its budget, and loses no page.
TEST(Walk, FoldersOfJobsInFlightStayWithinTheBudget) {
    const TempFolder temp;
    for (int i = 0; i < 300; ++i)
        WriteFile(temp.Path() / "site" / std::to_string(1000 + i) / "p.htm", "");
    constexpr size_t kOpenFolders = 8;
    constexpr int kThreads = 4;
    const int before = OpenDescriptors();
    std::atomic<int> most{0};
    std::vector<std::string> paths;
    {
        Pipeline pipeline(
            kThreads,
            [&](const Job& job, std::span<char>) {
                const int now = OpenDescriptors();
                for (int seen = most.load();
                     now > seen && !most.compare_exchange_weak(seen, now);) {
                }
                std::this_thread::sleep_for(std::chrono::microseconds(300));
                Result result;
                result.lines.push_back({job.Path(), 0, std::nullopt, job.error});
                return result;
            },
            [&](Result&& result) { paths.push_back(result.lines.at(0).path); });
        WalkRules rules;
        rules.openFolders = kOpenFolders;
        Progress progress;
        Walk({(temp.Path() / "site").string()}, rules, progress,
             [&](Job job) { pipeline.Push(std::move(job)); });
        pipeline.Finish();
    }
    ASSERT_EQ(paths.size(), 300u);
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(paths[static_cast<size_t>(i)],
                  (temp.Path() / "site" / std::to_string(1000 + i) / "p.htm").string());
    // Each thread lists its descriptors with one more of its own.
    EXPECT_LE(most.load(), before + static_cast<int>(kOpenFolders) + kThreads);
}

// A folder that the walk closed is opened again by its name from the folder
// above it, and must be the same folder: one swapped meanwhile is reported
// and never entered, and the walk goes on above it.
TEST(Walk, FolderSwappedWhileClosedIsReportedNotEntered) {
    struct SwapCase {
        const char* name;
        std::function<void(const fs::path& top)> swap;  // top/d is the folder swapped
        std::string error;                              // empty: walked as before
    };
    const SwapCase cases[] = {
        {"link to the folder moved away",
         [](const fs::path& top) {
             fs::rename(top / "d", top / "moved");
             fs::create_directory_symlink("moved", top / "d");
         },
         "folder replaced during the walk"},
        {"new folder of the same name",
         [](const fs::path& top) {
             fs::rename(top / "d", top / "moved");
             fs::create_directory(top / "d");
             WriteFile(top / "d" / "z.htm", "");
         },
         "folder replaced during the walk"},
        {"moved away", [](const fs::path& top) { fs::rename(top / "d", top / "moved"); },
         "cannot open folder again: No such file or directory"},
        {"moved away and back",
         [](const fs::path& top) {
             fs::rename(top / "d", top / "moved");
             fs::rename(top / "moved", top / "d");
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder temp;
        const fs::path top = temp.Path() / "top";
        MakeChain(top, 12, "d", [&](int fd, int level) {
            if (level == 12) WriteAt(fd, "a.htm", "");
        });
        WriteFile(top / "d" / "z.htm", "");
        WriteFile(top / "z.htm", "");
        const std::string chain = top.string() + "/d/d/d/d/d/d/d/d/d/d/d/d";
        // The swap comes when the walk is at the bottom, far below the folder.
        const Walked walked = WalkTree({top.string()}, 4, [&](const Job& job) {
            if (job.Path() == chain + "/a.htm") c.swap(top);
        });
        std::vector<std::string> expected = {chain + "/a.htm"};
        expected.push_back(c.error.empty() ? (top / "d" / "z.htm").string()
                                           : (top / "d").string() + ": " + c.error);
        expected.push_back((top / "z.htm").string());
        EXPECT_EQ(walked.lines, expected);
    }
}

}  // namespace
