// The program through its executable: outcomes, cleaned bytes, exit statuses.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "engine/TestLayouts.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

struct Ran {
    int status = -1;
    std::string out;
    std::string err;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs quellspur with the arguments, in `folder`, with extra environment
// entries, optionally behind another program (`setpriv ...`).
Ran Quellspur(const std::vector<std::string>& args, const fs::path& folder,
              const std::vector<std::string>& env = {},
              const std::vector<std::string>& prefix = {}) {
    const fs::path out = folder / ".out", err = folder / ".err";
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(127);
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(o, 1);
        dup2(e, 2);
        for (const auto& entry : env) putenv(const_cast<char*>(entry.c_str()));
        std::vector<std::string> all = prefix;
        all.push_back(QS_QUELLSPUR);
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& arg : all) argv.push_back(arg.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    Ran run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out), ReadFile(err)};
    fs::remove(out);
    fs::remove(err);
    return run;
}

// A folder of the test's own, readable by everyone (a test runs a child as
// another user), removed at the end.
class TempFolder {
  public:
    TempFolder() {
        char name[] = "/tmp/quellspur-test-XXXXXX";
        path_ = mkdtemp(name);
        chmod(path_.c_str(), 0755);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() { fs::remove_all(path_); }
    const fs::path& Path() const { return path_; }

  private:
    fs::path path_;
};

// Every regular file below the folder, by relative path, with its bytes.
std::map<std::string, std::string> Files(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && !entry.is_symlink())
            files[fs::relative(entry.path(), folder).string()] = ReadFile(entry.path());
    return files;
}

std::string Infected() { return layouts::Text(layouts::BareScript()); }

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

TEST(Quellspur, CleansEachLayoutOfAFileGivenByName) {
    using namespace layouts;
    struct LayoutCase {
        const char* name;
        Lines lines;
        Lines cleaned;  // what the file holds afterwards
        const char* word;
        int status;
    };
    const Lines wholePage = Cat({{"<HTML>", kBodyTag}, ScriptBlock(), {"</BODY>", "</HTML>"}});
    const LayoutCase cases[] = {
        {"bare script", Cat({{"a"}, BareScript(), {"b"}}), {"a", "b"}, "駆除", 0},
        {"body-first",
         Cat({{kBodyTag, "<p>x</p>"}, ScriptBlock(), {"</BODY>", "</HTML>"}}),
         {"<p>x</p>"},
         "駆除",
         0},
        {"body-attribute", BodyAttributePage(), BodyAttributePageCleaned(), "駆除", 0},
        {"whole-page", wholePage, {}, "駆除", 0},
        {"capital anchor",
         {"a", Payload(), kExecuteLine, "EXECUTE(THISTEXT)", "KJ_start()"},
         {"a"},
         "駆除",
         0},
        {"short long line", BareScript(9999), BareScript(9999), "失敗", 1},
        {"signature only", {"ExeString"}, {"ExeString"}, "失敗", 1},
        {"clean", {"<p>x</p>"}, {"<p>x</p>"}, "正常", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder temp;
        // Lone LFs in, CR LF out for a cleaned file; others keep their bytes.
        const std::string input = Text(c.lines, "\n");
        WriteFile(temp.Path() / "page.htm", input);
        const Ran run = Quellspur({"clean", "-v", "--no-backup", "page.htm"}, temp.Path());
        EXPECT_EQ(run.out, "page.htm -> "s + c.word + "\n");
        EXPECT_EQ(run.status, c.status);
        const bool changed = std::string_view(c.word) == "駆除";
        EXPECT_EQ(ReadFile(temp.Path() / "page.htm"), changed ? Text(c.cleaned) : input);
        EXPECT_EQ(Files(temp.Path()).size(), 1u);  // no backup, no temporary file left
    }
}

const char* const kTreeCheck =
    "site/b/temporary internet files/lower.htm -> 感染\n"
    "site/bare.vbs -> 感染\n"
    "site/first.htm -> 感染\n"
    "site/index.HTM -> 感染\n"
    "site/nulbyte.asp -> 感染\n"
    "site/odd.php -> 感染\n"
    "site/sub/FOLDER.HTT -> 感染\n"
    "site/sub/whole.html -> 感染\n"
    "site/sub2/folder.htt -> 感染\n"
    "site/taken.mht -> 感染\n"
    "site/two.htm -> 感染\n"
    "site/upper.Vbs -> 感染\n";

const char* const kTreeClean =
    "site/b/temporary internet files/lower.htm -> 駆除\n"
    "site/bare.vbs -> 駆除\n"
    "site/first.htm -> 駆除\n"
    "site/index.HTM -> 駆除\n"
    "site/nulbyte.asp -> 駆除\n"
    "site/odd.php -> 失敗\n"
    "site/sub/desktop.ini -> 削除\n"
    "site/sub/FOLDER.HTT -> 削除\n"
    "site/sub/whole.html -> 駆除\n"
    "site/sub2/folder.htt -> 削除\n"
    "site/taken.mht -> 駆除\n"
    "site/two.htm -> 駆除\n"
    "site/upper.Vbs -> 駆除\n";

// The fixture tree cleaned gives the golden tree, which the window's disk
// removal gives too.
TEST(Quellspur, TreeCleanedAsTheGoldenFiles) {
    const TempFolder temp;
    const fs::path site = temp.Path() / "site";
    fs::copy(fs::path(QS_TESTDATA) / "tree", site, fs::copy_options::recursive);

    const Ran check = Quellspur({"check", "-j1", "site"}, temp.Path());
    EXPECT_EQ(check.out, kTreeCheck);
    // The older backup taken.mht_Redlof is a target too, and clean.
    EXPECT_EQ(check.err, "対象ファイル=14 : 感染=12\n");
    EXPECT_EQ(check.status, 1);

    // The window's layout, which desktop copies keep on request.
    const std::string xdg = "XDG_DATA_HOME=" + (temp.Path() / "xdg").string();
    const Ran clean =
        Quellspur({"clean", "--backup-beside", "--trash", "site"}, temp.Path(), {xdg});
    EXPECT_EQ(clean.out, kTreeClean);
    EXPECT_EQ(clean.err,
              "quellspur: site/odd.php: not in a layout that can be cleaned\n"
              "対象ファイル=14 : 感染=12 : 駆除=9 : 削除=3 : 失敗=1\n");
    EXPECT_EQ(clean.status, 1);
    EXPECT_EQ(Files(site), Files(fs::path(QS_TESTDATA) / "cleaned"));

    // The trash as a desktop's file manager reads it, to restore the files.
    const fs::path trash = temp.Path() / "xdg" / "Trash";
    const auto tree = fs::path(QS_TESTDATA) / "tree";
    for (const char* name : {"sub/FOLDER.HTT", "sub/desktop.ini", "sub2/folder.htt"}) {
        const std::string base = fs::path(name).filename();
        EXPECT_EQ(ReadFile(trash / "files" / base), ReadFile(tree / name)) << name;
        const std::string info = ReadFile(trash / "info" / (base + ".trashinfo"));
        EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + (site / name).string() + "\nDeletionDate=", 0),
                  0u)
            << info;
    }
}

TEST(Quellspur, ExitStatusesAndBadCommandLines) {
    struct StatusCase {
        std::vector<std::string> args;
        int status;
        std::string firstErrorLine;  // empty: not looked at
        bool usage = false;          // the usage follows the error
    };
    const StatusCase cases[] = {
        {{"check", "clean"}, 0, ""},
        {{"check", "infected"}, 1, ""},
        {{"check", "clean", "missing"},
         2,
         "quellspur: missing: cannot access: No such file or directory"},
        {{"clean", "--dry-run", "infected"}, 1, ""},
        {{"clean", "--no-backup", "infected"}, 0, ""},
        {{"clean", "--no-backup", "infected"}, 0, ""},  // nothing left to clean
        {{}, 2, "quellspur: missing command: check, clean or restore", true},
        {{"scan", "clean"}, 2, "quellspur: unknown command 'scan'", true},
        {{"check"}, 2, "quellspur: missing PATH", true},
        {{"check", "--bogus", "clean"}, 2, "quellspur: unknown option '--bogus'", true},
        {{"check", "-j", "0", "clean"},
         2,
         "quellspur: -j needs a number from 1 to 1024, not '0'",
         true},
        {{"check", "clean", "-j"}, 2, "quellspur: -j needs a value", true},
        {{"check", "--dry-run", "clean"},
         2,
         "quellspur: --no-backup, --backup-beside, --trash, --store and --dry-run belong to clean",
         true},
        {{"clean", "--no-backup", "--backup-beside", "clean"},
         2,
         "quellspur: --no-backup and --backup-beside exclude each other",
         true},
        {{"restore", "a", "b"}, 2, "quellspur: restore takes one RUN", true},
        {{"restore", "--trash"},
         2,
         "quellspur: restore takes --store, --dry-run, -v, --json and -j only",
         true},
        {{"clean", "--store", "", "clean"}, 2, "quellspur: --store needs a folder", true},
    };
    const TempFolder temp;
    WriteFile(temp.Path() / "clean" / "page.htm", "<p>clean</p>\r\n");
    WriteFile(temp.Path() / "infected" / "page.htm", Infected());
    for (const auto& c : cases) {
        std::string joined;
        for (const auto& arg : c.args) joined += arg + " ";
        SCOPED_TRACE(joined);
        const Ran run = Quellspur(c.args, temp.Path());
        EXPECT_EQ(run.status, c.status);
        if (!c.firstErrorLine.empty()) {
            EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.firstErrorLine);
        }
        EXPECT_EQ(run.err.find("usage: quellspur check") != std::string::npos, c.usage);
        if (c.usage) {
            EXPECT_EQ(run.out, "");
        }
    }
    const Ran help = Quellspur({"--help"}, temp.Path());
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: quellspur check [options] PATH...\n", 0), 0u);
}

// What cannot be read is reported with its reason and the run goes on. Root
// reads any file, so the run is made as the unprivileged user "nobody".
TEST(Quellspur, UnreadableFilesDoNotStopTheRun) {
    const TempFolder temp;
    const fs::path site = temp.Path() / "site";
    WriteFile(site / "a.htm", Infected());
    WriteFile(site / "b.htm", Infected());
    WriteFile(site / "c.htm", Infected());
    WriteFile(site / "locked" / "d.htm", Infected());
    ASSERT_EQ(mkfifo((site / "fifo.htm").c_str(), 0644), 0);
    fs::permissions(site / "b.htm", fs::perms::none);
    fs::permissions(site / "locked", fs::perms::none);
    fs::create_symlink("nowhere.htm", site / "dangling.htm");
    std::vector<std::string> asNobody;
    if (geteuid() == 0) asNobody = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};

    const Ran run = Quellspur({"check", "site", "site/dangling.htm"}, temp.Path(), {}, asNobody);
    EXPECT_EQ(run.out, "site/a.htm -> 感染\nsite/c.htm -> 感染\n");
    EXPECT_EQ(run.err,
              "quellspur: site/b.htm: cannot open: Permission denied\n"
              "quellspur: site/fifo.htm: not a regular file\n"
              "quellspur: site/locked: cannot open folder: Permission denied\n"
              "quellspur: site/dangling.htm: cannot access: No such file or directory\n"
              "対象ファイル=3 : 感染=2\n"
              "quellspur: 4 errors\n");
    EXPECT_EQ(run.status, 2);
}

// Links are never followed: a loop ends, and a link out of the tree or to a
// page is not a target.
TEST(Quellspur, LinksAreNotFollowed) {
    const TempFolder temp;
    const fs::path site = temp.Path() / "site";
    WriteFile(site / "sub" / "page.htm", Infected());
    WriteFile(temp.Path() / "outside" / "page.htm", Infected());
    fs::create_directory_symlink(".", site / "sub" / "loop");
    fs::create_directory_symlink("..", site / "sub" / "up");
    fs::create_directory_symlink("../outside", site / "out");
    fs::create_symlink("sub/page.htm", site / "link.htm");

    const Ran run = Quellspur({"check", "-v", "site"}, temp.Path());
    EXPECT_EQ(run.out, "site/sub/page.htm -> 感染\n");
    EXPECT_EQ(run.status, 1);
}

// Overlapping paths reach a file once, at its first place, so that no two
// threads clean it at once.
TEST(Quellspur, OverlappingPathsHandleEachFileOnce) {
    const TempFolder temp;
    WriteFile(temp.Path() / "site" / "sub" / "a.htm", Infected());
    WriteFile(temp.Path() / "site" / "b.htm", Infected());
    const Ran run = Quellspur(
        {"clean", "--store=store", "-j8", "site/sub", "site/b.htm", "./site", "site/b.htm"},
        temp.Path());
    EXPECT_EQ(run.out, "site/sub/a.htm -> 駆除\nsite/b.htm -> 駆除\n");
    EXPECT_EQ(run.status, 0);
}

// Many folders and files, some infected, some errors: the same output in the
// same order whatever the number of threads.
TEST(Quellspur, SameOutputAtOneAndEightThreads) {
    const TempFolder temp;
    const fs::path site = temp.Path() / "site";
    for (int folder = 0; folder < 30; ++folder) {
        const fs::path dir = site / ("d" + std::to_string(folder % 7)) / std::to_string(folder);
        for (int file = 0; file < 12; ++file) {
            const fs::path page = dir / ("p" + std::to_string(file) + ".htm");
            if ((folder + file) % 11 == 0)
                mkfifo((fs::create_directories(dir), page).c_str(), 0644);
            else
                WriteFile(page,
                          (folder * file) % 5 == 0 ? Infected() : std::string(file * 3000, 'x'));
        }
    }
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"check", "-v"},
          std::vector<std::string>{"clean", "--dry-run", "-v"},
          std::vector<std::string>{"check", "--json", "-v"}}) {
        auto one = args, eight = args;
        one.insert(one.end(), {"-j1", "site"});
        eight.insert(eight.end(), {"-j8", "site"});
        const Ran a = Quellspur(one, temp.Path());
        const Ran b = Quellspur(eight, temp.Path());
        EXPECT_TRUE(a.out == b.out);
        EXPECT_EQ(a.err, b.err);
        EXPECT_EQ(a.status, 2);
        EXPECT_GT(std::count(a.out.begin(), a.out.end(), '\n'), 300);
    }
}

TEST(Quellspur, JsonLinesForAnyName) {
    const TempFolder temp;
    WriteFile(temp.Path() / "s" / "new\nline.htm", Infected());
    WriteFile(temp.Path() / "s" / "caf\xe9.htm", "<p>clean</p>");
    const Ran run = Quellspur({"check", "--json", "-v", "s"}, temp.Path());
    EXPECT_EQ(run.out,
              "{\"path\":\"s/caf\\uDCE9.htm\",\"score\":0,\"outcome\":\"正常\"}\n"
              "{\"path\":\"s/new\\u000Aline.htm\",\"score\":3,\"outcome\":\"感染\"}\n"
              "{\"summary\":{\"command\":\"check\",\"targets\":2,\"infected\":1,\"errors\":0,"
              "\"exit_status\":1}}\n");
    EXPECT_EQ(run.err, "");
    const Ran text = Quellspur({"check", "s"}, temp.Path());
    EXPECT_EQ(text.out, "s/new\\x0Aline.htm -> 感染\n");
}

TEST(Quellspur, DryRunChangesNothing) {
    const TempFolder temp;
    const fs::path site = temp.Path() / "site";
    fs::copy(fs::path(QS_TESTDATA) / "tree", site, fs::copy_options::recursive);
    const auto before = Files(site);
    const Ran run = Quellspur({"clean", "--dry-run", "site"}, temp.Path(),
                              {"XDG_DATA_HOME=" + (temp.Path() / "xdg").string()});
    EXPECT_EQ(Files(site), before);
    EXPECT_FALSE(fs::exists(temp.Path() / "xdg"));
    EXPECT_NE(run.out.find("site/bare.vbs -> 駆除 [dry-run]\n"), std::string::npos);
    EXPECT_NE(run.out.find("site/sub/FOLDER.HTT -> 削除 [dry-run]\n"), std::string::npos);
    EXPECT_EQ(run.status, 1);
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

// The cleaned page keeps its mode and owner; the backup beside it is the original file.
TEST(Quellspur, CleanedPageKeepsModeAndOwner) {
    if (geteuid() != 0) GTEST_SKIP() << "giving a file away needs root";
    const TempFolder temp;
    const fs::path page = temp.Path() / "page.php";
    WriteFile(page, Infected());
    struct stat original;
    ASSERT_EQ(chown(page.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(page.c_str(), 0640), 0);
    ASSERT_EQ(stat(page.c_str(), &original), 0);

    const Ran run = Quellspur({"clean", "--backup-beside", "page.php"}, temp.Path());
    EXPECT_EQ(run.out, "page.php -> 駆除\n");
    struct stat cleaned, backup;
    ASSERT_EQ(stat(page.c_str(), &cleaned), 0);
    ASSERT_EQ(stat((page.string() + "_Redlof").c_str(), &backup), 0);
    EXPECT_EQ(cleaned.st_mode, original.st_mode);
    EXPECT_EQ(cleaned.st_uid, 65534u);
    EXPECT_EQ(cleaned.st_gid, 65534u);
    EXPECT_EQ(backup.st_ino, original.st_ino);
    EXPECT_EQ(cleaned.st_size, 0);
}

// Without a backup a read-only page is not replaced, as on Windows.
TEST(Quellspur, ReadOnlyPageWithoutBackupFails) {
    const TempFolder temp;
    const std::string infected = Infected();
    WriteFile(temp.Path() / "page.htm", infected);
    chmod((temp.Path() / "page.htm").c_str(), 0444);
    const Ran run = Quellspur({"clean", "--no-backup", "page.htm"}, temp.Path());
    EXPECT_EQ(run.out, "page.htm -> 失敗\n");
    EXPECT_EQ(ReadFile(temp.Path() / "page.htm"), infected);
    EXPECT_EQ(run.status, 1);
}

// A page too large to hold in memory is not loaded: it fails with a reason.
TEST(Quellspur, HugeInfectedPageFailsWithAReason) {
    const TempFolder temp;
    const fs::path page = temp.Path() / "huge.htm";
    WriteFile(page, Infected());
    fs::resize_file(page, (256u << 20) + 1);  // a sparse tail of NUL bytes
    const Ran run = Quellspur({"clean", "--store", "store", "huge.htm"}, temp.Path());
    EXPECT_EQ(run.out, "huge.htm -> 失敗\n");
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')),
              "quellspur: huge.htm: too large to clean (268435457 bytes, the limit is 256 MiB)");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(fs::file_size(page), (256u << 20) + 1);
}

// Short lines cost more than their bytes in memory: too many fail too.
TEST(Quellspur, PageOfTooManyLinesFailsWithAReason) {
    const TempFolder temp;
    const std::string infected = Infected() + std::string(7u << 20, '\n');
    WriteFile(temp.Path() / "lines.htm", infected);
    const Ran run = Quellspur({"clean", "--store", "store", "lines.htm"}, temp.Path());
    EXPECT_EQ(run.out, "lines.htm -> 失敗\n");
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')),
              "quellspur: lines.htm: too many lines to clean (7340040)");
    EXPECT_EQ(ReadFile(temp.Path() / "lines.htm"), infected);
}

// A template on another file system goes to the trash at that file system's
// top, named relative to it, as desktops look for it there.
TEST(Quellspur, TemplateOnAnotherFileSystemGoesToItsTopTrash) {
    const fs::path shm = "/dev/shm";
    struct stat home, other;
    if (stat("/tmp", &home) != 0 || stat(shm.c_str(), &other) != 0 || home.st_dev == other.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    const fs::path trash = shm / (".Trash-" + std::to_string(getuid()));
    if (fs::exists(trash)) GTEST_SKIP() << trash << " exists already";
    const TempFolder temp;
    char name[] = "/dev/shm/quellspur-test-XXXXXX";
    const fs::path site = mkdtemp(name);
    WriteFile(site / "FOLDER.HTT", Infected());

    const Ran run = Quellspur({"clean", "--trash", "--no-backup", site.string()}, temp.Path(),
                              {"XDG_DATA_HOME=" + (temp.Path() / "xdg").string()});
    EXPECT_EQ(run.out, (site / "FOLDER.HTT").string() + " -> 削除\n");
    EXPECT_EQ(ReadFile(trash / "files" / "FOLDER.HTT"), Infected());
    EXPECT_EQ(ReadFile(trash / "info" / "FOLDER.HTT.trashinfo")
                  .rfind("[Trash Info]\nPath=" + site.filename().string() + "/FOLDER.HTT\n", 0),
              0u);
    EXPECT_FALSE(fs::exists(temp.Path() / "xdg"));
    fs::remove_all(trash);
    fs::remove_all(site);
}

TEST(Quellspur, SkipSmallAppliesInFoldersOnly) {
    const TempFolder temp;
    const std::string infected = Infected();
    WriteFile(temp.Path() / "s" / "at.htm", infected + std::string(10240 - infected.size(), ' '));
    WriteFile(temp.Path() / "s" / "over.htm", infected + std::string(10241 - infected.size(), ' '));
    const Ran run = Quellspur({"check", "--skip-small", "s", "s/at.htm"}, temp.Path());
    EXPECT_EQ(run.out, "s/over.htm -> 感染\ns/at.htm -> 感染\n");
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
                const std::string log = (temp.Path() / "strace.log").string();
                const Ran run = Quellspur(
                    {"clean", "-j1", "--store", "store", "site"}, temp.Path(), {},
                    {"strace", "-f", "-o", log, "-e", "trace=" + std::string(call), "-e",
                     "inject=" + std::string(call) + ":" + action + ":when=" + std::to_string(n)});
                if (ReadFile(log).find("INJECTED") == std::string::npos) break;
                // A fault in the sanitizers' start-up, before the program runs.
                if (run.err.starts_with("SanitizerTool")) continue;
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
