// The store, restore and the trash through the executable: nothing served
// is left in the trees, every byte comes back, and no fault loses a file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <sstream>

#include "cli/CliFixtures_test.h"

namespace {

using namespace cli_test;
using namespace std::string_literals;

// The names of a store's runs, oldest first (a hidden one is half made).
std::vector<std::string> RunsIn(const fs::path& store) {
    std::vector<std::string> runs;
    if (fs::exists(store / "runs"))
        for (const auto& entry : fs::directory_iterator(store / "runs"))
            if (!entry.path().filename().string().starts_with('.'))
                runs.push_back(entry.path().filename());
    std::sort(runs.begin(), runs.end());
    return runs;
}

// Every entry below the folder (links not followed), by relative path, with
// what restore must give back: the kind, bytes, mode, owner and times.
struct EntryState {
    std::string bytes;  // a link's target for a link
    mode_t mode;
    uid_t uid;
    gid_t gid;
    long long mtimeNs;
    bool operator==(const EntryState&) const = default;
};
std::map<std::string, EntryState> States(const fs::path& folder) {
    std::map<std::string, EntryState> states;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        struct stat st;
        if (lstat(entry.path().c_str(), &st) != 0) continue;
        const std::string bytes = S_ISREG(st.st_mode)   ? ReadFile(entry.path())
                                  : S_ISLNK(st.st_mode) ? fs::read_symlink(entry.path()).string()
                                                        : "";
        // A folder's time changes with its entries; only its kind and owner count.
        const long long mtime =
            S_ISDIR(st.st_mode) ? 0 : st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
        states[fs::relative(entry.path(), folder).string()] = {bytes, st.st_mode, st.st_uid,
                                                               st.st_gid, mtime};
    }
    return states;
}

// A tmpfs mounted on a folder for the test's life: a file system of its own.
class TmpfsMount {
  public:
    explicit TmpfsMount(const fs::path& where) : where_(where) {
        mounted_ = mount("tmpfs", where.c_str(), "tmpfs", 0, "size=16m,mode=0755") == 0;
    }
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;
    ~TmpfsMount() {
        if (mounted_) umount2(where_.c_str(), MNT_DETACH);
    }
    explicit operator bool() const { return mounted_; }

  private:
    fs::path where_;
    bool mounted_ = false;
};

void SetTimes(const fs::path& path, long long seconds, long nanoseconds) {
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// A server's store (--quarantine is another name for it): each run in a
// folder of its own, so a file moved twice is kept twice, never overwritten.
TEST(Quellspur, StoreKeepsEachRunApartAndNeverOverwrites) {
    const TempFolder temp;
    const fs::path site = temp.Path() / "site";
    const std::string infected = Infected();
    for (const char* option : {"--quarantine", "--store"}) {
        WriteFile(site / "FOLDER.HTT", infected);
        const Ran run = Quellspur({"clean", option, "q", "site"}, temp.Path());
        EXPECT_EQ(run.out, "site/FOLDER.HTT -> 削除\n");
        EXPECT_EQ(run.status, 0);
        EXPECT_FALSE(fs::exists(site / "FOLDER.HTT"));
    }
    const auto runs = RunsIn(temp.Path() / "q");
    ASSERT_EQ(runs.size(), 2u);
    for (const auto& run : runs) {
        const fs::path folder = temp.Path() / "q" / "runs" / run;
        EXPECT_EQ(ReadFile(folder / "files" / "1"), infected);
        EXPECT_NE(ReadFile(folder / "journal").find("\"path\":\"" + (site / "FOLDER.HTT").string()),
                  std::string::npos);
    }
}

// Run as root on a web root that is a file system of its own, a clean leaves
// nothing there that a web server would serve: no signature, no copy of an
// original, no trash. A .Trash-0 link planted at the top is not followed.
TEST(Quellspur, CleanLeavesOnlyCleanedPagesInTheTree) {
    if (geteuid() != 0) GTEST_SKIP() << "root's default store and a mount need root";
    const fs::path defaultStore = "/var/lib/quellspur";
    for (const bool trash : {false, true}) {
        SCOPED_TRACE(trash ? "--trash" : "default");
        const TempFolder temp;
        const fs::path site = temp.Path() / "site";
        fs::create_directories(site);
        const TmpfsMount mounted(site);
        if (!mounted) GTEST_SKIP() << "cannot mount a tmpfs";
        const std::string infected = Infected();
        WriteFile(site / "shop" / "config.php", infected);
        WriteFile(site / "shop" / "config.php_Redlof", infected);  // left by the window
        WriteFile(site / "FOLDER.HTT", infected);
        WriteFile(site / "desktop.ini", "[.ShellClassInfo]\r\n");
        WriteFile(site / "index.htm", "<p>clean</p>\r\n");
        fs::create_directories(temp.Path() / "elsewhere");
        fs::create_directory_symlink(temp.Path() / "elsewhere", site / ".Trash-0");
        const auto before = States(site);
        const auto runsBefore = RunsIn(defaultStore);

        std::vector<std::string> args = {"clean"};
        if (trash) args.push_back("--trash");
        args.push_back("site");
        const fs::path xdg = temp.Path() / "xdg";
        const Ran clean = Quellspur(args, temp.Path(), {"XDG_DATA_HOME=" + xdg.string()});
        EXPECT_EQ(clean.out,
                  "site/desktop.ini -> 削除\nsite/FOLDER.HTT -> 削除\nsite/shop/config.php -> "
                  "駆除\nsite/shop/config.php_Redlof -> 削除\n");
        EXPECT_EQ(clean.status, 0) << clean.err;

        auto expected = before;
        for (const char* gone : {"FOLDER.HTT", "desktop.ini", "shop/config.php_Redlof"})
            expected.erase(gone);
        auto after = States(site);
        EXPECT_NE(after["shop/config.php"].bytes, infected);
        after.erase("shop/config.php");
        expected.erase("shop/config.php");
        EXPECT_EQ(after, expected);
        EXPECT_TRUE(fs::is_empty(temp.Path() / "elsewhere"));
        EXPECT_EQ(Quellspur({"check", "site"}, temp.Path()).status, 0);
        // With --trash the templates cross into the home trash: the top trash
        // would be inside the tree.
        EXPECT_EQ(fs::exists(xdg / "Trash" / "files" / "FOLDER.HTT"), trash);

        // The originals are in a new run of root's store; putting them back
        // gives the tree as it was, then the run is removed again.
        auto runs = RunsIn(defaultStore);
        std::erase_if(runs, [&](const std::string& run) {
            return std::find(runsBefore.begin(), runsBefore.end(), run) != runsBefore.end();
        });
        ASSERT_EQ(runs.size(), 1u);
        const Ran restore = Quellspur({"restore", runs[0]}, temp.Path());
        EXPECT_EQ(restore.status, 0) << restore.err;
        auto restored = before;
        // What went to the trash is restored from there, by the desktop.
        if (trash)
            for (const char* gone : {"FOLDER.HTT", "desktop.ini", "shop/config.php_Redlof"})
                restored.erase(gone);
        EXPECT_EQ(States(site), restored);
        fs::remove_all(defaultStore / "runs" / runs[0]);
    }
}

// The trash at the top of another file system is used only when it is a real
// folder of the user that nobody else may write; else the template stays.
TEST(Quellspur, TopTrashMustBeARealFolderOfTheUser) {
    if (geteuid() != 0) GTEST_SKIP() << "a mount needs root";
    struct TrashCase {
        const char* name;
        std::function<void(const fs::path& trash, const fs::path& elsewhere)> make;
        bool used;
    };
    const TrashCase cases[] = {
        {"missing", [](const fs::path&, const fs::path&) {}, true},
        {"a link",
         [](const fs::path& trash, const fs::path& elsewhere) {
             fs::create_directory_symlink(elsewhere, trash);
         },
         false},
        {"another user's",
         [](const fs::path& trash, const fs::path&) {
             fs::create_directory(trash);
             chmod(trash.c_str(), 0700);
             chown(trash.c_str(), 65534, 65534);
         },
         false},
        {"writable by others",
         [](const fs::path& trash, const fs::path&) {
             fs::create_directory(trash);
             chmod(trash.c_str(), 0777);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder temp;
        const fs::path volume = temp.Path() / "volume";
        fs::create_directories(volume);
        const TmpfsMount mounted(volume);
        if (!mounted) GTEST_SKIP() << "cannot mount a tmpfs";
        const fs::path site = volume / "site", elsewhere = temp.Path() / "elsewhere";
        const fs::path trash = volume / ".Trash-0";
        WriteFile(site / "FOLDER.HTT", Infected());
        fs::create_directories(elsewhere);
        c.make(trash, elsewhere);

        const Ran run = Quellspur({"clean", "--trash", "--no-backup", site.string()}, temp.Path(),
                                  {"XDG_DATA_HOME=" + (temp.Path() / "xdg").string()});
        EXPECT_EQ(run.out,
                  (site / "FOLDER.HTT").string() + (c.used ? " -> 削除\n" : " -> 削除失敗\n"));
        EXPECT_EQ(run.status, c.used ? 0 : 1);
        EXPECT_EQ(fs::exists(site / "FOLDER.HTT"), !c.used);
        EXPECT_EQ(fs::exists(trash / "files" / "FOLDER.HTT"), c.used);
        EXPECT_TRUE(fs::is_empty(elsewhere));
        EXPECT_FALSE(fs::exists(temp.Path() / "xdg"));
    }
}

// Every byte back: contents, mode, owner and times of pages, of templates and
// of a copy kept beside a page, whatever bytes their names hold.
TEST(Quellspur, StoreAndRestoreGiveEveryByteBack) {
    const TempFolder temp;
    const fs::path site = temp.Path() / "site";
    const std::string infected = Infected();
    WriteFile(site / "a.htm", infected + "<p>tail</p>\r\n");
    WriteFile(site / "caf\xe9 #%.php", infected);
    WriteFile(site / "sub" / "FOLDER.HTT", infected);
    WriteFile(site / "sub" / "desktop.ini", "[.ShellClassInfo]\r\n");
    WriteFile(site / "old.asp_Redlof", infected);
    WriteFile(site / "keep.htm", "<p>clean</p>\r\n");
    chmod((site / "caf\xe9 #%.php").c_str(), 0444);
    chmod((site / "sub" / "desktop.ini").c_str(), 0600);
    if (geteuid() == 0) {
        ASSERT_EQ(chown((site / "a.htm").c_str(), 65534, 65534), 0);
    }
    chmod((site / "a.htm").c_str(), 0640);
    for (const char* name : {"a.htm", "caf\xe9 #%.php", "sub/FOLDER.HTT", "old.asp_Redlof"})
        SetTimes(site / name, 1000000000, 123456789);
    struct stat page;
    ASSERT_EQ(stat((site / "a.htm").c_str(), &page), 0);
    const auto before = States(site);

    const Ran clean = Quellspur({"clean", "--store", "store", "site"}, temp.Path());
    EXPECT_EQ(clean.status, 0) << clean.err;
    EXPECT_EQ(Quellspur({"check", "site"}, temp.Path()).status, 0);
    const auto cleaned = States(site);
    EXPECT_EQ(cleaned.size(), before.size() - 3);
    const auto runs = RunsIn(temp.Path() / "store");
    ASSERT_EQ(runs.size(), 1u);
    // On one file system the original is kept by a second name.
    const fs::path files = temp.Path() / "store" / "runs" / runs[0] / "files";
    bool linked = false;
    for (const auto& kept : fs::directory_iterator(files)) {
        struct stat st;
        ASSERT_EQ(stat(kept.path().c_str(), &st), 0);
        linked = linked || st.st_ino == page.st_ino;
    }
    EXPECT_TRUE(linked);

    const Ran dry = Quellspur({"restore", "--store", "store", "--dry-run"}, temp.Path());
    EXPECT_EQ(dry.status, 0);
    EXPECT_EQ(std::count(dry.out.begin(), dry.out.end(), '\n'), 5);
    EXPECT_NE(dry.out.find(" -> 復元 [dry-run]\n"), std::string::npos);
    EXPECT_EQ(States(site), cleaned);

    const Ran restore = Quellspur({"restore", "--store", "store"}, temp.Path());
    EXPECT_EQ(restore.status, 0) << restore.err;
    EXPECT_NE(restore.out.find((temp.Path() / "site" / "caf\xe9 #%.php").string() + " -> 復元\n"),
              std::string::npos);
    EXPECT_EQ(restore.err, "復元=5 : 失敗=0\n");
    EXPECT_EQ(States(site), before);
    // Once more: everything holds its original already.
    EXPECT_EQ(Quellspur({"restore", "--store", "store", runs[0]}, temp.Path()).status, 0);
    EXPECT_EQ(States(site), before);
}

// A page changed since the clean, and a place taken by another file, are
// reported and left alone; the store keeps their originals.
TEST(Quellspur, RestoreLeavesWhatChangedSinceAlone) {
    const TempFolder temp;
    const fs::path site = temp.Path() / "site";
    const std::string infected = Infected();
    for (const char* name : {"a.htm", "b.htm", "c.htm", "FOLDER.HTT"})
        WriteFile(site / name, infected);
    ASSERT_EQ(Quellspur({"clean", "--store", "store", "site"}, temp.Path()).status, 0);
    WriteFile(site / "b.htm", "<p>edited since</p>\r\n");
    WriteFile(site / "FOLDER.HTT", "a new template\r\n");
    fs::remove(site / "c.htm");

    const Ran restore = Quellspur({"restore", "--store", "store"}, temp.Path());
    const std::string at = (temp.Path() / "site").string() + "/";
    EXPECT_EQ(restore.out, at + "FOLDER.HTT -> 失敗\n" + at + "a.htm -> 復元\n" + at +
                               "b.htm -> 失敗\n" + at + "c.htm -> 失敗\n");
    EXPECT_EQ(restore.err,
              "quellspur: " + at + "FOLDER.HTT: its place is taken, left in the store\n" +
                  "quellspur: " + at + "b.htm: changed since it was cleaned, left alone\n" +
                  "quellspur: " + at + "c.htm: no longer there, left alone\n" +
                  "復元=1 : 失敗=3\n");
    EXPECT_EQ(restore.status, 1);
    EXPECT_EQ(ReadFile(site / "a.htm"), infected);
    EXPECT_EQ(ReadFile(site / "b.htm"), "<p>edited since</p>\r\n");
    EXPECT_EQ(ReadFile(site / "FOLDER.HTT"), "a new template\r\n");
    EXPECT_FALSE(fs::exists(site / "c.htm"));
    const auto runs = RunsIn(temp.Path() / "store");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(Files(temp.Path() / "store" / "runs" / runs[0] / "files").size(), 4u);
}

TEST(Quellspur, RestoreWithoutARunIsAnError) {
    const TempFolder temp;
    fs::create_directories(temp.Path() / "store");
    chmod((temp.Path() / "store").c_str(), 0700);
    const Ran none = Quellspur({"restore", "--store", "store"}, temp.Path());
    EXPECT_EQ(none.err.substr(0, none.err.find('\n')),
              "quellspur: no run in the store " + (temp.Path() / "store").string());
    EXPECT_EQ(none.status, 2);
    const Ran missing =
        Quellspur({"restore", "--store", "store", "19990101T000000Z-1"}, temp.Path());
    EXPECT_EQ(missing.err.substr(0, missing.err.find('\n')),
              "quellspur: cannot open the run 19990101T000000Z-1: No such file or directory");
    EXPECT_EQ(missing.status, 2);
}

// The store is never inside a tree being cleaned, however its path is spelt.
TEST(Quellspur, StoreInsideATreeIsRefused) {
    const TempFolder temp;
    const fs::path site = temp.Path() / "site";
    WriteFile(site / "page.htm", Infected());
    WriteFile(site / "sub" / "page.htm", Infected());
    fs::create_directory_symlink("site/sub", temp.Path() / "link");
    const auto before = States(site);
    for (const char* store : {"site", "site/store", "./site/../site/a/b", "link/store"}) {
        SCOPED_TRACE(store);
        const Ran run = Quellspur({"clean", "--store", store, "site"}, temp.Path());
        EXPECT_EQ(run.err, "quellspur: the store "s + store +
                               " is inside a tree to be cleaned; choose another with --store\n");
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(States(site), before);
    }
}

// A store that another user may change is refused: restore would put back
// whatever was put there.
TEST(Quellspur, StoreThatOthersMayChangeIsRefused) {
    if (geteuid() != 0) GTEST_SKIP() << "giving a folder away needs root";
    struct StoreCase {
        const char* name;
        std::function<void(const fs::path& store, const fs::path& target)> make;
        const char* why;  // empty: accepted
    };
    const StoreCase cases[] = {
        {"writable by others",
         [](const fs::path& store, const fs::path&) {
             fs::create_directory(store);
             chmod(store.c_str(), 0777);
         },
         "others may write into it"},
        {"another user's",
         [](const fs::path& store, const fs::path&) {
             fs::create_directory(store);
             chmod(store.c_str(), 0700);
             chown(store.c_str(), 65534, 65534);
         },
         "it belongs to another user"},
        {"another user's link",
         [](const fs::path& store, const fs::path& target) {
             fs::create_directory_symlink(target, store);
             lchown(store.c_str(), 65534, 65534);
         },
         "a link that belongs to another user"},
        {"own link",
         [](const fs::path& store, const fs::path& target) {
             fs::create_directory_symlink(target, store);
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder temp;
        WriteFile(temp.Path() / "site" / "page.htm", Infected());
        fs::create_directories(temp.Path() / "target");
        chmod((temp.Path() / "target").c_str(), 0700);
        c.make(temp.Path() / "store", temp.Path() / "target");
        const Ran run = Quellspur({"clean", "--store", "store", "site"}, temp.Path());
        if (*c.why) {
            EXPECT_EQ(run.err, "quellspur: cannot use store as the store: "s + c.why + "\n");
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(ReadFile(temp.Path() / "site" / "page.htm"), Infected());
        } else {
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(RunsIn(temp.Path() / "target").size(), 1u);
        }
    }
}

// Anyone but root keeps a store in their own home's state folder; with the
// $HOME of another user (su without "-") that of the user database, and
// nothing is written into the other home.
TEST(Quellspur, DefaultStoreIsInTheUsersOwnHome) {
    if (geteuid() != 0) GTEST_SKIP() << "running as another user needs root";
    const std::vector<std::string> asNobody = {"setpriv", "--reuid=65534", "--regid=65534",
                                               "--clear-groups"};
    struct HomeCase {
        const char* name;
        bool ownHome;
        bool xdg;
        const char* store;  // relative to the home given; empty: refused
    };
    const HomeCase cases[] = {
        {"own home", true, false, ".local/state/quellspur"},
        {"own home, XDG_STATE_HOME", true, true, "xdg/quellspur"},
        {"another's home", false, false, ""},
        {"another's home, XDG_STATE_HOME", false, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder temp;
        const fs::path home = temp.Path() / "home";
        fs::create_directories(home);
        WriteFile(temp.Path() / "site" / "page.htm", Infected());
        if (c.ownHome) chown(home.c_str(), 65534, 65534);
        chown((temp.Path() / "site").c_str(), 65534, 65534);
        chown((temp.Path() / "site" / "page.htm").c_str(), 65534, 65534);
        std::vector<std::string> env = {"HOME=" + home.string()};
        if (c.xdg) env.push_back("XDG_STATE_HOME=" + (home / "xdg").string());

        const Ran run = Quellspur({"clean", "site"}, temp.Path(), env, asNobody);
        if (*c.store) {
            EXPECT_EQ(run.status, 0) << run.err;
            struct stat st;
            ASSERT_EQ(stat((home / c.store).c_str(), &st), 0);
            EXPECT_EQ(st.st_uid, 65534u);
            EXPECT_EQ(st.st_mode & 0777, 0700u);
            EXPECT_EQ(RunsIn(home / c.store).size(), 1u);
        } else {
            // nobody's home in the user database does not exist.
            EXPECT_EQ(run.err.rfind("quellspur: cannot use /nonexistent/.local/state/quellspur", 0),
                      0u)
                << run.err;
            EXPECT_EQ(run.status, 2);
            EXPECT_TRUE(fs::is_empty(home));
        }
    }
}

// An infected copy that the window or --backup-beside left beside a page is
// reported, and clean moves it into the store; a clean one stays.
TEST(Quellspur, InfectedCopiesBesidePagesAreFound) {
    const TempFolder temp;
    const fs::path site = temp.Path() / "site";
    WriteFile(site / "config.php_Redlof", Infected());
    WriteFile(site / "index.HTM_Redlof", Infected());
    WriteFile(site / "notes.txt_Redlof", Infected());  // no target's copy
    WriteFile(site / "old.htm_Redlof", "<p>an older copy</p>\r\n");
    const Ran check = Quellspur({"check", "-v", "site"}, temp.Path());
    EXPECT_EQ(check.out,
              "site/config.php_Redlof -> 感染\nsite/index.HTM_Redlof -> 感染\n"
              "site/old.htm_Redlof -> 正常\n");
    EXPECT_EQ(check.status, 1);
    const Ran clean = Quellspur({"clean", "--store", "store", "site"}, temp.Path());
    EXPECT_EQ(clean.out, "site/config.php_Redlof -> 削除\nsite/index.HTM_Redlof -> 削除\n");
    EXPECT_EQ(clean.status, 0);
    EXPECT_FALSE(fs::exists(site / "config.php_Redlof"));
    EXPECT_TRUE(fs::exists(site / "notes.txt_Redlof"));
    EXPECT_TRUE(fs::exists(site / "old.htm_Redlof"));
    EXPECT_EQ(Quellspur({"restore", "--store", "store"}, temp.Path()).status, 0);
    EXPECT_EQ(ReadFile(site / "config.php_Redlof"), Infected());
}

// Each step of a clean that keeps originals in the store fails once, or the
// program is killed there. Every page then holds its old or its new bytes, no
// failure is reported as 駆除 or 削除, something left means a non-zero status,
// and restoring every run gives the tree back exactly: nothing is lost.
TEST(Quellspur, FaultAtEachStepLosesNothing) {
    if (system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "no strace";
    const std::string infected = Infected();
    const std::string cleaned = "a\r\n";
    const auto makeTree = [&](const fs::path& site) {
        WriteFile(site / "a.php", "a\r\n" + infected);
        WriteFile(site / "sub" / "FOLDER.HTT", infected);
        WriteFile(site / "sub" / "desktop.ini", "[.ShellClassInfo]\r\n");
        WriteFile(site / "old.htm_Redlof", infected);
        SetTimes(site / "a.php", 1000000000, 5);
    };
    int injected = 0;
    for (const char* action : {"error=EIO", "signal=KILL"}) {
        for (const char* call : {"mkdirat", "openat", "linkat", "renameat2", "fsync", "write",
                                 "unlinkat", "pread64"}) {
            for (int n = 1;; ++n) {
                const std::string step = std::string(call) + " " + std::to_string(n) + " " + action;
                SCOPED_TRACE(step);
                const TempFolder temp;
                const fs::path site = temp.Path() / "site";
                makeTree(site);
                const auto before = States(site);
                const FaultRun fault = CleanWithFault(temp.Path(), call, action, n);
                if (!fault.reached) break;
                if (!fault.inProgram) continue;
                const Ran& run = fault.run;
                ++injected;

                const std::string page = ReadFile(site / "a.php");
                EXPECT_TRUE(page == "a\r\n" + infected || page == cleaned);
                std::istringstream lines(run.out);
                for (std::string line; std::getline(lines, line);) {
                    const std::string path = line.substr(0, line.find(" -> "));
                    if (line.ends_with(" -> 駆除")) {
                        EXPECT_EQ(ReadFile(temp.Path() / path), cleaned);
                    }
                    if (line.ends_with(" -> 削除")) {
                        EXPECT_FALSE(fs::exists(temp.Path() / path));
                    }
                }
                const bool left = page != cleaned || fs::exists(site / "sub" / "FOLDER.HTT") ||
                                  fs::exists(site / "sub" / "desktop.ini") ||
                                  fs::exists(site / "old.htm_Redlof");
                if (left) {
                    EXPECT_NE(run.status, 0);
                }

                const auto runs = RunsIn(temp.Path() / "store");
                for (auto r = runs.rbegin(); r != runs.rend(); ++r) {
                    const Ran restore = Quellspur({"restore", "--store", "store", *r}, temp.Path());
                    EXPECT_EQ(restore.status, 0) << restore.err;
                }
                EXPECT_EQ(States(site), before);
            }
        }
    }
    EXPECT_GT(injected, 50);
}

}  // namespace
