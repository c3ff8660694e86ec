// Cleaning through the executable when the file system is not as it should
// be: what a killed run left, hard links, a template that cannot go, a file
// size limit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <functional>
#include <map>

#include "cli/CliFixtures_test.h"
#include "cli/Fd.h"

namespace {

using namespace cli_test;
using namespace std::string_literals;

// What a run killed while cleaning left under the page's new file's name
// goes at the next clean of the page; anything else there is refused, and
// never followed or changed.
TEST(Quellspur, NewFileNameOfAKilledRunIsFreedAndAnythingElseThereRefused) {
    const char* const kInTheWay =
        "page.htm.quellspur-cleaning.tmp is in the way and not a regular file";
    struct Occupant {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* reason;  // null: the page is cleaned
    };
    UniqueFd lock;
    const Occupant cases[] = {
        {"a killed run's file", [](const fs::path& p) { WriteFile(p, "half"); }, nullptr},
        {"a file another run holds",
         [&](const fs::path& p) {
             WriteFile(p, "half");
             lock = UniqueFd(open(p.c_str(), O_RDONLY));
             ASSERT_EQ(flock(lock.Get(), LOCK_EX), 0);
         },
         "another run is cleaning this file"},
        {"a link", [](const fs::path& p) { fs::create_symlink("../outside.htm", p); }, kInTheWay},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, kInTheWay},
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, kInTheWay},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder temp;
        const fs::path site = temp.Path() / "site";
        WriteFile(site / "page.htm", Infected());
        WriteFile(temp.Path() / "outside.htm", "<p>outside</p>");
        c.make(site / "page.htm.quellspur-cleaning.tmp");
        const auto before = Files(site);

        const Ran run = Quellspur({"clean", "--backup-beside", "site"}, temp.Path());
        lock.Reset();
        EXPECT_EQ(ReadFile(temp.Path() / "outside.htm"), "<p>outside</p>");
        if (!c.reason) {
            EXPECT_EQ(run.out, "site/page.htm -> 駆除\n");
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(Files(site), (std::map<std::string, std::string>{
                                       {"page.htm", ""}, {"page.htm_Redlof", Infected()}}));
            continue;
        }
        EXPECT_EQ(run.out, "site/page.htm -> 失敗\n");
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), "quellspur: site/page.htm: "s + c.reason);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(Files(site), before);
        EXPECT_TRUE(fs::exists(fs::symlink_status(site / "page.htm.quellspur-cleaning.tmp")));
    }
}

// A page that its owner cleaned since a run was killed while cleaning it: the
// next clean over its folder still removes the leftover; check and a dry run
// leave it.
TEST(Quellspur, LeftoverBesideAPageNoLongerInfectedGoesAtTheNextClean) {
    const TempFolder temp;
    const fs::path leftover = temp.Path() / "site" / "page.htm.quellspur-cleaning.tmp";
    WriteFile(temp.Path() / "site" / "page.htm", "<p>fixed by hand</p>");
    WriteFile(leftover, "<p>half</p>");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"check", "site"}, {"clean", "--dry-run", "site"}}) {
        EXPECT_EQ(Quellspur(args, temp.Path()).status, 0);
        EXPECT_TRUE(fs::exists(leftover)) << args[0];
    }
    const Ran run = Quellspur({"clean", "--backup-beside", "site"}, temp.Path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(leftover));
}

// Cleaning gives the page's name a new file: other names of the infected one
// keep it, and the run says so.
TEST(Quellspur, HardLinkedPageIsCleanedAndItsOtherNamesAreReported) {
    struct LinkCase {
        std::vector<std::string> otherNames;  // below the test's folder, outside the tree
        const char* note;                     // the line on standard error; empty: none
    };
    const LinkCase cases[] = {
        {{"copy.htm"},
         "quellspur: site/page.htm: its other name (a hard link) stays as it was, still infected"},
        {{"copy.htm", "copy2.htm"},
         "quellspur: site/page.htm: its 2 other names (hard links) stay as they were, still "
         "infected"},
        // The backup of a run that was stopped before the rename is no other name.
        {{"site/page.htm_Redlof"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.otherNames.size());
        const TempFolder temp;
        const fs::path page = temp.Path() / "site" / "page.htm";
        WriteFile(page, Infected());
        for (const auto& name : c.otherNames) fs::create_hard_link(page, temp.Path() / name);
        for (const bool dryRun : {true, false}) {
            std::vector<std::string> args = {"clean", "--backup-beside", "site/page.htm"};
            if (dryRun) args.insert(args.begin() + 1, "--dry-run");
            const Ran run = Quellspur(args, temp.Path());
            EXPECT_EQ(run.out, "site/page.htm -> 駆除"s + (dryRun ? " [dry-run]" : "") + "\n");
            if (*c.note)
                EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.note);
            else
                EXPECT_EQ(run.err.find("hard link"), std::string::npos);
            EXPECT_EQ(run.status, dryRun ? 1 : 0);
        }
        EXPECT_EQ(ReadFile(page), "");
        EXPECT_EQ(ReadFile(page.string() + "_Redlof"), Infected());
        for (const auto& name : c.otherNames) EXPECT_EQ(ReadFile(temp.Path() / name), Infected());
    }
}

// Every run looks for FOLDER.HTT, none for a desktop.ini alone: while the
// desktop.ini cannot be moved, the template stays, to be found again.
TEST(Quellspur, TemplateStaysWhileItsDesktopIniCannotBeMoved) {
    const TempFolder temp;
    const fs::path site = temp.Path() / "site";
    WriteFile(site / "FOLDER.HTT", Infected());
    WriteFile(site / "desktop.ini", "[.ShellClassInfo]\r\n");
    // An immutable file cannot be renamed, not even by root.
    auto setImmutable = [&](bool on) {
        const UniqueFd fd(open((site / "desktop.ini").c_str(), O_RDONLY));
        int flags = 0;
        if (ioctl(fd.Get(), FS_IOC_GETFLAGS, &flags) != 0) return false;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        return ioctl(fd.Get(), FS_IOC_SETFLAGS, &flags) == 0;
    };
    if (!setImmutable(true)) GTEST_SKIP() << "no immutable files here (needs root and ext4)";

    const Ran stuck = Quellspur({"clean", "--quarantine", "q", "site"}, temp.Path());
    setImmutable(false);
    EXPECT_EQ(stuck.out, "site/desktop.ini -> 削除失敗\nsite/FOLDER.HTT -> 削除失敗\n");
    EXPECT_NE(stuck.err.find("quellspur: site/FOLDER.HTT: kept, as the desktop.ini beside it could "
                             "not be moved\n"),
              std::string::npos);
    EXPECT_EQ(stuck.status, 1);
    EXPECT_EQ(Files(site).size(), 2u);

    const Ran next = Quellspur({"clean", "--quarantine", "q", "site"}, temp.Path());
    EXPECT_EQ(next.out, "site/desktop.ini -> 削除\nsite/FOLDER.HTT -> 削除\n");
    EXPECT_EQ(next.status, 0);
    EXPECT_TRUE(Files(site).empty());
}

// A file size limit fails the page that would pass it, with its reason; the
// run goes on and leaves nothing beside it.
TEST(Quellspur, PageOverTheFileSizeLimitFailsAndTheRunGoesOn) {
    const TempFolder temp;
    const std::string big = std::string(5000 * 5, ' ') + "\r\n" + Infected();
    WriteFile(temp.Path() / "site" / "a.vbs", big);
    WriteFile(temp.Path() / "site" / "b.vbs", Infected());
    const Ran run = Quellspur({"clean", "--no-backup", "--store", "store", "site"}, temp.Path(), {},
                              {"prlimit", "--fsize=8192"});
    EXPECT_EQ(run.out, "site/a.vbs -> 失敗\nsite/b.vbs -> 駆除\n");
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')),
              "quellspur: site/a.vbs: cannot write the new file: File too large");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(Files(temp.Path() / "site"),
              (std::map<std::string, std::string>{{"a.vbs", big}, {"b.vbs", ""}}));
}

}  // namespace
