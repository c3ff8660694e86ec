// The program through its executable: outcomes, cleaned bytes, exit statuses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/CliFixtures_test.h"
#include "engine/TestLayouts.h"

namespace {

using namespace cli_test;
using namespace std::string_literals;

// Each case writes page.htm with lone LF line ends and cleans it by name without a backup. It then
// checks the one output line, the exit status, the bytes left and that page.htm is the only file.
// Only 駆除 rewrites the page; 失敗 and 正常 leave the input bytes.
TEST(Quellspur, CleansEachLayoutOfAFileGivenByName) {
    using namespace layouts;
    struct LayoutCase {
        const char* name;
        Lines lines;
        Lines cleaned;  // what the file holds afterwards
        // The outcome word printed after "page.htm -> "; it also decides whether the cleaned lines
        // or the input bytes are expected afterwards.
        const char* word;
        int status;
    };
    // A whole HTML page around the script cleans to nothing, hence its empty `cleaned`.
    const Lines wholePage = Cat({{"<HTML>", kBodyTag}, ScriptBlock(), {"</BODY>", "</HTML>"}});
    // The failing cases and the clean one list the same lines twice, because their bytes must stay
    // as they were.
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
        // The fixture has already removed its .out and .err files, so any backup or temporary file
        // would make this count exceed one.
        EXPECT_EQ(Files(temp.Path()).size(), 1u);  // no backup, no temporary file left
    }
}

// check names only infected files, 感染, here in byte order of path ('/' sorts before letters and
// digits): 12 lines.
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

// clean reports 13 files: 9 cleaned, 3 deleted, 1 failed. desktop.ini, which check did not list as
// infected, is deleted along with the FOLDER.HTT in its folder.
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
    // The fixture tree is copied, so the run changes only the copy.
    fs::copy(fs::path(QS_TESTDATA) / "tree", site, fs::copy_options::recursive);

    const Ran check = Quellspur({"check", "-j1", "site"}, temp.Path());
    EXPECT_EQ(check.out, kTreeCheck);
    // The older backup taken.mht_Redlof is a target too, and clean.
    EXPECT_EQ(check.err, "対象ファイル=14 : 感染=12\n");
    // check exits 1 when it finds infection.
    EXPECT_EQ(check.status, 1);

    // XDG_DATA_HOME inside the temp folder keeps the trash away from the user's own.
    const std::string xdg = "XDG_DATA_HOME=" + (temp.Path() / "xdg").string();
    // The window's layout, which desktop copies keep on request.
    const Ran clean =
        Quellspur({"clean", "--backup-beside", "--trash", "site"}, temp.Path(), {xdg});
    EXPECT_EQ(clean.out, kTreeClean);
    // Of the 12 infected files, 9 are cleaned, 2 templates are deleted and 1 fails; desktop.ini
    // raises the deleted count to 3.
    EXPECT_EQ(clean.err,
              "quellspur: site/odd.php: not in a layout that can be cleaned\n"
              "対象ファイル=14 : 感染=12 : 駆除=9 : 削除=3 : 失敗=1\n");
    EXPECT_EQ(clean.status, 1);
    // Files compares every regular file, so the golden tree holds the backups that --backup-beside
    // leaves as well as the cleaned pages.
    EXPECT_EQ(Files(site), Files(fs::path(QS_TESTDATA) / "cleaned"));

    // The trash as a desktop's file manager reads it, to restore the files.
    const fs::path trash = temp.Path() / "xdg" / "Trash";
    const auto tree = fs::path(QS_TESTDATA) / "tree";
    // Each removed file lies in files/ under its base name with its original bytes. Its .trashinfo
    // begins with the header, the absolute original path and a DeletionDate key; rfind(…, 0) == 0
    // tests for that prefix.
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
        bool usage = false;          // the pointer to --help follows the error
    };
    // "clean" and "infected" are the folders made below, not commands. The second no-backup clean
    // finds the page already cleaned and exits 0.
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
         "quellspur: --jobs needs a number from 1 to 1024, not '0'",
         true},
        {{"check", "clean", "-j"}, 2, "quellspur: option '-j' needs a value", true},
        {{"check", "--dry-run", "clean"}, 2, "quellspur: check does not take --dry-run", true},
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
            // Only the first line of the error output is compared; with no newline, find gives
            // npos and substr takes all of it.
            EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.firstErrorLine);
        }
        // A usage error is short: the message and where to read more.
        const std::string hint = "Try 'quellspur --help' for more information.\n";
        // The hint appears in exactly the usage errors: a missing path gives status 2 with no
        // hint.
        EXPECT_EQ(run.err.find(hint) != std::string::npos, c.usage);
        if (c.usage) {
            EXPECT_EQ(run.err, c.firstErrorLine + "\n" + hint);
            EXPECT_EQ(run.out, "");
        }
    }
    const Ran help = Quellspur({"--help"}, temp.Path());
    EXPECT_EQ(help.status, 0);
    // --help writes to stdout, beginning with the usage line, and exits 0.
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
    // The FIFO gives neither an output line nor an error.
    ASSERT_EQ(mkfifo((site / "fifo.htm").c_str(), 0644), 0);
    fs::permissions(site / "b.htm", fs::perms::none);
    fs::permissions(site / "locked", fs::perms::none);
    fs::create_symlink("nowhere.htm", site / "dangling.htm");
    std::vector<std::string> asNobody;
    // As root, setpriv switches to uid and gid 65534 with no extra groups; TempFolder's 0755 lets
    // that user into the folder.
    if (geteuid() == 0) asNobody = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};

    // dangling.htm is named directly as well as met inside site. Only the direct name is an error;
    // the link met in the walk is passed over.
    const Ran run = Quellspur({"check", "site", "site/dangling.htm"}, temp.Path(), {}, asNobody);
    EXPECT_EQ(run.out, "site/a.htm -> 感染\nsite/c.htm -> 感染\n");
    EXPECT_EQ(run.err,
              "quellspur: site/b.htm: cannot open: Permission denied\n"
              "quellspur: site/locked: cannot open folder: Permission denied\n"
              "quellspur: site/dangling.htm: cannot access: No such file or directory\n"
              "対象ファイル=3 : 感染=2\n"
              "quellspur: 3 errors\n");
    // Three errors make the status 2, although infection was found.
    EXPECT_EQ(run.status, 2);
}

// Links are never followed: a loop ends, and a link out of the tree or to a
// page is not a target.
TEST(Quellspur, LinksAreNotFollowed) {
    const TempFolder temp;
    const fs::path site = temp.Path() / "site";
    WriteFile(site / "sub" / "page.htm", Infected());
    WriteFile(temp.Path() / "outside" / "page.htm", Infected());
    // loop and up make cycles, out leads outside the tree, and link.htm points at the infected
    // page. None of them adds a line, even with -v.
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
    // The paths overlap: site/sub and ./site both hold a.htm, and b.htm is named twice and lies in
    // ./site too. Each file appears once, at its first place in argument order, even with eight
    // threads.
    const Ran run = Quellspur(
        {"clean", "--store=store", "-j8", "site/sub", "site/b.htm", "./site", "site/b.htm"},
        temp.Path());
    EXPECT_EQ(run.out, "site/sub/a.htm -> 駆除\nsite/b.htm -> 駆除\n");
    EXPECT_EQ(run.status, 0);
}

// Many folders and files, some infected, some FIFOs that are passed over,
// errors between the paths: the same output in the same order whatever the
// number of threads.
TEST(Quellspur, SameOutputAtOneAndEightThreads) {
    const TempFolder temp;
    const fs::path site = temp.Path() / "site";
    // 30 folders are spread over d0 to d6, with 12 names each. (folder + file) % 11 == 0 makes a
    // FIFO: folders 0, 11 and 22 get two and the rest one, 33 in all, leaving 327 regular files.
    // (folder * file) % 5 == 0 makes a page infected, e.g. folder 5, file 2. The others hold file
    // * 3000 bytes of 'x', so file 0 is empty.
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
        // missing and nowhere.htm are errors between the paths, and site/d3 overlaps site, so each
        // run exits 2.
        one.insert(one.end(), {"-j1", "site/d3", "missing", "site", "site/d5/5/nowhere.htm"});
        eight.insert(eight.end(), {"-j8", "site/d3", "missing", "site", "site/d5/5/nowhere.htm"});
        const Ran a = Quellspur(one, temp.Path());
        const Ran b = Quellspur(eight, temp.Path());
        EXPECT_TRUE(a.out == b.out);
        EXPECT_EQ(a.err, b.err);
        EXPECT_EQ(a.status, 2);
        // -v lists every regular file, so more than 300 lines means most of the 327 were reached.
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
    // No trash is made either: the XDG data home is never created.
    EXPECT_FALSE(fs::exists(temp.Path() / "xdg"));
    // Each result line carries [dry-run], for cleaning and for deleting alike.
    EXPECT_NE(run.out.find("site/bare.vbs -> 駆除 [dry-run]\n"), std::string::npos);
    EXPECT_NE(run.out.find("site/sub/FOLDER.HTT -> 削除 [dry-run]\n"), std::string::npos);
    // Status 1: the infection remains.
    EXPECT_EQ(run.status, 1);
}

// The cleaned page keeps its mode and owner; the backup is the original file.
TEST(Quellspur, CleanedPageKeepsModeAndOwner) {
    if (geteuid() != 0) GTEST_SKIP() << "giving a file away needs root";
    const TempFolder temp;
    const fs::path page = temp.Path() / "page.php";
    WriteFile(page, Infected());
    struct stat original;
    ASSERT_EQ(chown(page.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(page.c_str(), 0640), 0);
    ASSERT_EQ(stat(page.c_str(), &original), 0);

    // --backup-beside keeps the original as page.php_Redlof.
    const Ran run = Quellspur({"clean", "--backup-beside", "page.php"}, temp.Path());
    EXPECT_EQ(run.out, "page.php -> 駆除\n");
    struct stat cleaned, backup;
    ASSERT_EQ(stat(page.c_str(), &cleaned), 0);
    ASSERT_EQ(stat((page.string() + "_Redlof").c_str(), &backup), 0);
    EXPECT_EQ(cleaned.st_mode, original.st_mode);
    EXPECT_EQ(cleaned.st_uid, 65534u);
    EXPECT_EQ(cleaned.st_gid, 65534u);
    // The backup has the original's inode, so the original file became the backup. The cleaned
    // page is a new file, given the old mode, uid and gid.
    EXPECT_EQ(backup.st_ino, original.st_ino);
    // The bare script alone cleans to nothing.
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
    // (256 << 20) + 1 = 268435457, one byte over 256 MiB, as the message shows. The file is left
    // at that size.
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
    // 7 << 20 = 7340032 newlines; the reported 7340040 is 8 more, from the infected text.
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
    // The top trash there is .Trash-<uid>; if it already exists, the test skips and leaves it
    // alone.
    const fs::path trash = shm / (".Trash-" + std::to_string(getuid()));
    if (fs::exists(trash)) GTEST_SKIP() << trash << " exists already";
    const TempFolder temp;
    char name[] = "/dev/shm/quellspur-test-XXXXXX";
    // The site lies outside TempFolder, on the other file system, so it and the trash are removed
    // by hand at the end.
    const fs::path site = mkdtemp(name);
    WriteFile(site / "FOLDER.HTT", Infected());

    const Ran run = Quellspur({"clean", "--trash", "--no-backup", site.string()}, temp.Path(),
                              {"XDG_DATA_HOME=" + (temp.Path() / "xdg").string()});
    EXPECT_EQ(run.out, (site / "FOLDER.HTT").string() + " -> 削除\n");
    EXPECT_EQ(ReadFile(trash / "files" / "FOLDER.HTT"), Infected());
    // The trashinfo path is relative to the file system's top: the site folder's name, then
    // FOLDER.HTT.
    EXPECT_EQ(ReadFile(trash / "info" / "FOLDER.HTT.trashinfo")
                  .rfind("[Trash Info]\nPath=" + site.filename().string() + "/FOLDER.HTT\n", 0),
              0u);
    // The home trash under XDG_DATA_HOME is not made at all.
    EXPECT_FALSE(fs::exists(temp.Path() / "xdg"));
    fs::remove_all(trash);
    fs::remove_all(site);
}

TEST(Quellspur, SkipSmallAppliesInFoldersOnly) {
    const TempFolder temp;
    const std::string infected = Infected();
    // at.htm is padded to exactly 10240 bytes, over.htm to 10241.
    WriteFile(temp.Path() / "s" / "at.htm", infected + std::string(10240 - infected.size(), ' '));
    WriteFile(temp.Path() / "s" / "over.htm", infected + std::string(10241 - infected.size(), ' '));
    const Ran run = Quellspur({"check", "--skip-small", "s", "s/at.htm"}, temp.Path());
    // Found in the folder s, at.htm is skipped and over.htm is reported. Named directly, at.htm is
    // checked anyway, and its line follows the folder's.
    EXPECT_EQ(run.out, "s/over.htm -> 感染\ns/at.htm -> 感染\n");
}

}  // namespace
