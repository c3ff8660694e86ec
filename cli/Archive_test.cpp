// Archives in the trees: each format checked and cleaned through the real
// executable, with fixtures made by other programs (Python's zipfile and
// tarfile, GNU tar, 7z, xorriso, gcab) and compared with bsdtar's listings.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "cli/CliFixtures_test.h"
#include "engine/TestLayouts.h"

namespace {

using namespace cli_test;
using namespace std::string_literals;

// Runs a shell command in the folder; its standard output.
std::string Sh(const std::string& command, const fs::path& folder) {
    const std::string line = "cd '" + folder.string() + "' && " + command;
    FILE* pipe = popen(line.c_str(), "r");
    std::string out;
    char buffer[4096];
    for (size_t got; pipe && (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, got);
    const int status = pipe ? pclose(pipe) : -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    return out;
}

bool HasTool(const char* tool) {
    return system(("command -v "s + tool + " >/dev/null 2>&1").c_str()) == 0;
}

const std::string kFixtures = QS_CLI_SOURCE "/archive_fixtures.py";

// The page the virus infected between two lines of its owner's, and what
// the window makes of it.
std::string InfectedPage() { return "a\r\n" + Infected() + "b\r\n"; }
const std::string kCleanedPage = "a\r\nb\r\n";

// The tree packed in every format: an infected page, a clean one, an
// infected text that is no target, a folder, an empty page, a link, and
// modes, times and (for root) owners of their own.
void MakeSite(const fs::path& src) {
    const fs::path site = src / "site";
    WriteFile(site / "index.htm", InfectedPage());
    WriteFile(site / "ok.HTML", "<p>ok</p>\r\n");
    WriteFile(site / "notes.txt", Infected());
    WriteFile(site / "img" / "logo.gif", "GIF89a\x01\x00");
    WriteFile(site / "empty.htm", "");
    chmod((site / "ok.HTML").c_str(), 0640);
    chmod((site / "img").c_str(), 0750);
    fs::create_symlink("ok.HTML", site / "link.htm");
    if (geteuid() == 0) chown((site / "index.htm").c_str(), 33, 33);
    for (const char* name : {"index.htm", "ok.HTML", "notes.txt", "img/logo.gif", "empty.htm"}) {
        const timespec times[2] = {{1000000000, 0}, {1000000000 + name[0], 0}};
        utimensat(AT_FDCWD, (site / name).c_str(), times, AT_SYMLINK_NOFOLLOW);
    }
}

struct Format {
    const char* name;
    const char* file;     // named so that only its contents tell what it is
    const char* command;  // makes it from the folder "src" into FILE
    bool writable;        // libarchive writes it again
};

const Format kFormats[] = {
    {"zip", "backup-zip.bak", "python3 FIX zip src/site FILE", true},
    {"tar", "backup-tar.bak", "python3 FIX tar src/site FILE", true},
    {"tar.gz", "backup-tgz.bak", "python3 FIX tar.gz src/site FILE", true},
    {"tar.bz2", "backup-tbz.bak", "python3 FIX tar.bz2 src/site FILE", true},
    {"tar.xz", "backup-txz.bak", "python3 FIX tar.xz src/site FILE", true},
    {"tar.zst", "backup-tzst.bak", "tar --zstd -C src -cf FILE site", true},
    {"tar.lz4", "backup-tlz4.bak", "tar -I lz4 -C src -cf FILE site", true},
    {"7z", "backup-7z.bak", "cd src && 7z a -bd ../FILE site >/dev/null", true},
    {"iso9660", "backup-iso.bak", "xorriso -as mkisofs -quiet -R -o FILE src", true},
    {"cpio", "backup-cpio.bak", "cd src && find site | sort | cpio --quiet -o -H newc > ../FILE",
     true},
    {"cab", "backup-cab.bak", "cd src && gcab -c ../FILE site/index.htm site/ok.HTML", false},
    {"rar", "backup-rar.bak", "python3 FIX rar src/site FILE", false},
};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// Makes the format's archive of the site in the folder; false when a tool is missing.
bool MakeArchive(const Format& format, const fs::path& folder) {
    const std::string command = format.command;
    for (const char* tool : {"7z", "xorriso", "cpio", "gcab", "zstd", "lz4"})
        if (command.find(tool) != std::string::npos && !HasTool(tool)) return false;
    if (!fs::exists(folder / "src")) MakeSite(folder / "src");
    Sh(Replaced(Replaced(command, "FIX", kFixtures), "FILE", format.file), folder);
    return true;
}

// bsdtar's listing: one line per member, sorted (7z's writer puts folders
// last), without the disc image's top folder, whose time is the writing's.
std::vector<std::string> Listing(const fs::path& archive) {
    std::istringstream lines(Sh("bsdtar -tvf '" + archive.string() + "'", archive.parent_path()));
    std::vector<std::string> listing;
    for (std::string line; std::getline(lines, line);) {
        // Its columns are as wide as their widest entry: the cleaned page's size changes them.
        std::istringstream words(line);
        std::string word, joined;
        while (words >> word) joined += (joined.empty() ? "" : " ") + word;
        if (!joined.ends_with(" .")) listing.push_back(joined);
    }
    std::sort(listing.begin(), listing.end());
    return listing;
}

// The format and compression as bsdtar names them.
std::string FormatOf(const fs::path& archive) {
    const std::string out =
        Sh("bsdtar -tvvf '" + archive.string() + "' 2>&1 | tail -n 1", archive.parent_path());
    return out.substr(out.find("Archive Format"));
}

std::string MemberBytes(const fs::path& archive, const std::string& member) {
    return Sh("bsdtar -xOf '" + archive.string() + "' '" + member + "'", archive.parent_path());
}

TEST(Archives, EachFormatIsCheckedWhateverItsName) {
    for (const Format& format : kFormats) {
        SCOPED_TRACE(format.name);
        const TempFolder temp;
        if (!MakeArchive(format, temp.Path())) continue;
        const Ran run = Quellspur({"check", "-v", format.file}, temp.Path());
        const std::string expected = format.file + "!/"s + "site/index.htm"s + " -> 感染\n" +
                                     format.file + "!/"s + "site/ok.HTML"s + " -> 正常\n";
        std::string out = run.out;
        // The formats list their members in their own orders; the empty page is a target too.
        out = Replaced(out, format.file + "!/"s + "site/empty.htm"s + " -> 正常\n", "");
        std::istringstream lines(out);
        std::vector<std::string> sorted;
        for (std::string line; std::getline(lines, line);) sorted.push_back(line + "\n");
        std::sort(sorted.begin(), sorted.end());
        std::string joined;
        for (const auto& line : sorted) joined += line;
        EXPECT_EQ(joined, expected);
        EXPECT_EQ(run.status, 1) << run.err;
    }
}

// Every member but the cleaned page keeps its bytes and what bsdtar lists of
// it; the page holds what a clean of the same page on disk gives; the
// format and compression stay; the original goes to the store and comes back.
TEST(Archives, CleanWritesEachFormatAgainKeepingEveryOtherMember) {
    for (const Format& format : kFormats) {
        SCOPED_TRACE(format.name);
        const TempFolder temp;
        if (!MakeArchive(format, temp.Path())) continue;
        const fs::path archive = temp.Path() / format.file;
        const std::string original = ReadFile(archive);
        const auto listing = Listing(archive);
        const std::string kind = FormatOf(archive);
        const std::string page = "site/index.htm"s;

        const Ran run = Quellspur({"clean", "--store", "store", format.file}, temp.Path());
        if (!format.writable) {
            EXPECT_EQ(run.out,
                      format.file + "!/"s + page + " -> 失敗\n" + format.file + " -> 失敗\n");
            EXPECT_NE(run.err.find(": libarchive cannot write "), std::string::npos) << run.err;
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(ReadFile(archive), original);
            continue;
        }
        EXPECT_EQ(run.out, format.file + "!/"s + page + " -> 駆除\n" + format.file + " -> 駆除\n");
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(MemberBytes(archive, page), kCleanedPage);
        EXPECT_EQ(FormatOf(archive), kind);
        auto after = Listing(archive);
        auto before = listing;
        const auto withoutPage = [&](std::vector<std::string>& lines) {
            std::erase_if(lines, [&](const std::string& l) { return l.ends_with(" " + page); });
        };
        withoutPage(before);
        withoutPage(after);
        EXPECT_EQ(after, before);
        for (const char* name : {"ok.HTML", "notes.txt", "img/logo.gif", "empty.htm"})
            EXPECT_EQ(MemberBytes(archive, "site/"s + name),
                      ReadFile(temp.Path() / "src" / "site" / name))
                << name;
        EXPECT_EQ(Quellspur({"check", format.file}, temp.Path()).status, 0);
        // Nothing left beside it, and its mode is the old one's.
        EXPECT_EQ(Sh("ls -A | grep -v -e src -e store -e " + std::string(format.file) + " || true",
                     temp.Path()),
                  "");
        const Ran restore = Quellspur({"restore", "--store", "store"}, temp.Path());
        EXPECT_EQ(restore.status, 0) << restore.err;
        EXPECT_EQ(ReadFile(archive), original);
    }
}

// The page on disk is cleaned by the same code: the member's bytes equal its.
TEST(Archives, MemberIsCleanedAsThePageOnDiskIs) {
    using namespace layouts;
    const TempFolder temp;
    const std::string page = Text(BodyAttributePage(), "\n");
    WriteFile(temp.Path() / "src" / "site" / "body.htm", page);
    WriteFile(temp.Path() / "loose" / "body.htm", page);
    Sh("python3 " + kFixtures + " zip src/site site.zip", temp.Path());
    EXPECT_EQ(Quellspur({"clean", "--no-backup", "site.zip", "loose"}, temp.Path()).status, 0);
    EXPECT_EQ(MemberBytes(temp.Path() / "site.zip", "site/body.htm"),
              ReadFile(temp.Path() / "loose" / "body.htm"));
    EXPECT_EQ(ReadFile(temp.Path() / "loose" / "body.htm"), Text(BodyAttributePageCleaned()));
}

TEST(Archives, NestedArchivesAreOpenedToTheDepthAsked) {
    const TempFolder temp;
    WriteFile(temp.Path() / "src" / "site" / "index.htm", InfectedPage());
    Sh("python3 " + kFixtures +
           " zip src/site inner.zip && mkdir -p mid/a && mv inner.zip mid/a/ &&"
           " python3 " +
           kFixtures +
           " tar mid/a mid.tar && mkdir -p top/b && mv mid.tar top/b/ &&"
           " python3 " +
           kFixtures + " tar.gz top/b outer.tgz && rm -r src mid top",
       temp.Path());
    const std::string deep = "outer.tgz!/b/mid.tar!/a/inner.zip!/site/index.htm -> 感染\n";
    const struct {
        std::vector<std::string> options;
        std::string out;
        int status;
    } cases[] = {
        {{}, deep, 1},
        {{"--archive-depth=3"}, deep, 1},
        {{"--archive-depth=2"}, "", 0},
        {{"--no-archives"}, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.empty() ? "default" : c.options[0]);
        std::vector<std::string> args{"check", "."};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Ran run = Quellspur(args, temp.Path());
        EXPECT_EQ(run.out, Replaced(c.out, "outer", "./outer"));
        EXPECT_EQ(run.status, c.status) << run.err;
    }
    // The clean writes the outer archive only: the member inside stays infected and says so.
    const Ran clean = Quellspur({"clean", "--no-backup", "outer.tgz"}, temp.Path());
    EXPECT_EQ(clean.out, Replaced(deep, "感染", "失敗") + "outer.tgz -> 失敗\n");
    EXPECT_NE(clean.err.find("inside an archive within the archive"), std::string::npos);
    EXPECT_EQ(clean.status, 1);
}

// Members follow the rules of files in folders.
TEST(Archives, MembersAreTargetsByTheRulesOfFolders) {
    const TempFolder temp;
    const fs::path site = temp.Path() / "src" / "site";
    WriteFile(site / "UPPER.VBS", Infected());
    WriteFile(site / "small.htm", "a\r\n" + layouts::Text(layouts::BareScript(100)));
    WriteFile(site / "Temporary Internet Files" / "cached.htm", Infected());
    WriteFile(site / "temporary internet files" / "lower.htm", Infected());
    WriteFile(site / "page.htm_Redlof", Infected());
    WriteFile(site / "picture.jpg", Infected());
    Sh("python3 " + kFixtures + " tar.gz src/site site.tgz", temp.Path());
    const std::string all =
        "site.tgz!/site/UPPER.VBS -> 感染\n"
        "site.tgz!/site/page.htm_Redlof -> 感染\n"
        "site.tgz!/site/small.htm -> 感染\n"
        "site.tgz!/site/temporary internet files/lower.htm -> 感染\n";
    std::string out = Quellspur({"check", "site.tgz"}, temp.Path()).out;
    std::istringstream lines(out);
    std::vector<std::string> sorted;
    for (std::string line; std::getline(lines, line);) sorted.push_back(line + "\n");
    std::sort(sorted.begin(), sorted.end());
    out.clear();
    for (const auto& line : sorted) out += line;
    EXPECT_EQ(out, all);
    EXPECT_EQ(Quellspur({"check", "--skip-small", "site.tgz"}, temp.Path()).out.find("small.htm"),
              std::string::npos);
}

TEST(Archives, StrangeNamesAreShownEscapedAndNothingIsWrittenOutside) {
    const TempFolder temp;
    WriteFile(temp.Path() / "page", InfectedPage());
    Sh("mkdir in && python3 " + kFixtures + " names in/names.tar page && rm page", temp.Path());
    const Ran check = Quellspur({"check", "--json", "in"}, temp.Path());
    EXPECT_NE(check.out.find("\"path\":\"in/names.tar!/site/\\uDC93\\uDCFA.htm\","
                             "\"archive\":\"in/names.tar\",\"member\":\"site/\\uDC93\\uDCFA.htm\""),
              std::string::npos)
        << check.out;
    const Ran text = Quellspur({"check", "in"}, temp.Path());
    EXPECT_NE(text.out.find("in/names.tar!/site/\\x93\xfa.htm -> 感染\n"), std::string::npos)
        << text.out;
    for (const char* name : {"../x.htm", "/abs.htm"})
        EXPECT_NE(text.err.find("in/names.tar!/"s + name +
                                ": its name leads out of the folder it would be unpacked into"),
                  std::string::npos)
            << text.err;
    const Ran clean = Quellspur({"clean", "--no-backup", "in"}, temp.Path());
    EXPECT_EQ(clean.status, 0) << clean.err;
    EXPECT_EQ(Files(temp.Path()).size(), 1u);  // the archive, and nothing outside it
    EXPECT_FALSE(fs::exists("/abs.htm"));
    EXPECT_EQ(MemberBytes(temp.Path() / "in" / "names.tar", "../x.htm"), kCleanedPage);
}

// A limit reached, damage or encryption: an error line for the archive,
// exit 2, the rest of the run checked; clean leaves such an archive as it is.
TEST(Archives, BombsDamageAndEncryptionAreErrorsAndTheRunGoesOn) {
    const TempFolder temp;
    const fs::path src = temp.Path() / "src" / "site";
    WriteFile(src / "index.htm", InfectedPage());
    WriteFile(src / "more.htm", InfectedPage());
    // Bytes that do not pack, so that half the archive ends inside them.
    std::string noise(1 << 16, '\0');
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 2654435761u) >> 13);
    WriteFile(src / "noise.bin", noise);
    const struct {
        const char* name;
        const char* make;  // in the folder, making FILE
        std::string error;
        std::vector<std::string> options = {};
    } cases[] = {
        {"zip bomb", "python3 FIX bomb FILE",
         "FILE!/bomb.htm: gave up: it expands to more than 200 times the bytes read "
         "(--archive-max-ratio)"},
        {"sparse 10 GB member",
         "truncate -s 10G hole.htm && tar --sparse -cf FILE hole.htm && rm hole.htm",
         "FILE!/hole.htm: gave up: a member expands to more than 1073741824 bytes "
         "(--archive-max-member)"},
        {"member limit",
         "python3 FIX tar src/site FILE",
         "FILE!/site/index.htm: gave up: a member expands to more than 100 bytes "
         "(--archive-max-member)",
         {"--archive-max-member=100"}},
        {"total limit",
         "python3 FIX tar src/site FILE",
         "FILE!/site/more.htm: gave up: its members expand to more than 12000 bytes "
         "(--archive-max-total)",
         {"--archive-max-total=12000"}},
        {"members limit",
         "python3 FIX tar src/site FILE",
         "FILE!/site/more.htm: gave up: it has more than 2 members (--archive-max-members)",
         {"--archive-max-members=2"}},
        {"truncated tar.gz",
         "python3 FIX tar.gz src/site full && head -c $(($(stat -c %s full) / 2)) full > FILE && "
         "rm full",
         "FILE: damaged archive: truncated gzip input"},
        {"damaged zip",
         "python3 FIX zip src/site full && dd if=full of=FILE bs=1 count=60 status=none"
         " && head -c 40 /dev/zero >> FILE && tail -c +101 full >> FILE && rm full",
         "FILE!/site/index.htm: damaged archive: "},
        {"encrypted zip member", "cd src && 7z a -bd -pSECRET ../FILE site >/dev/null",
         "FILE!/site/index.htm: encrypted, cannot be checked"},
        {"encrypted 7z", "cd src && 7z a -bd -pSECRET -mhe=on ../FILE site >/dev/null",
         "FILE: encrypted, cannot be checked: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string command = c.make;
        if (command.find("7z") != std::string::npos && !HasTool("7z")) continue;
        fs::remove_all(temp.Path() / "run");
        fs::create_directories(temp.Path() / "run");
        // 7z adds its own extension to a name without one.
        Sh(Replaced(Replaced(command, "FIX", kFixtures), "FILE", "run/backup.bak"), temp.Path());
        WriteFile(temp.Path() / "run" / "zz.htm", InfectedPage());
        const std::string original = ReadFile(temp.Path() / "run" / "backup.bak");
        for (const char* command : {"check", "clean"}) {
            std::vector<std::string> args{command, "--no-backup", "run"};
            if (command == "check"s) args.erase(args.begin() + 1);
            args.insert(args.end(), c.options.begin(), c.options.end());
            const Ran run = Quellspur(args, temp.Path());
            EXPECT_NE(run.err.find("quellspur: " + Replaced(c.error, "FILE", "run/backup.bak")),
                      std::string::npos)
                << run.err;
            EXPECT_EQ(run.status, 2);
            // The page after it was reached.
            EXPECT_NE(run.out.find("run/zz.htm -> "), std::string::npos);
            EXPECT_EQ(ReadFile(temp.Path() / "run" / "backup.bak"), original);
            WriteFile(temp.Path() / "run" / "zz.htm", InfectedPage());
        }
    }
}

// An infected folder template and the desktop.ini beside it leave the
// archive; another folder's desktop.ini stays.
TEST(Archives, InfectedTemplatesLeaveTheArchiveWithTheirDesktopIni) {
    const TempFolder temp;
    const fs::path site = temp.Path() / "src" / "site";
    WriteFile(site / "sub" / "Folder.htt", Infected());
    WriteFile(site / "sub" / "Desktop.ini", "[.ShellClassInfo]\r\n");
    WriteFile(site / "other" / "desktop.ini", "[.ShellClassInfo]\r\n");
    WriteFile(site / "other" / "copy.htm_Redlof", Infected());
    Sh("python3 " + kFixtures + " zip src/site site.zip", temp.Path());
    const Ran run = Quellspur({"clean", "--no-backup", "site.zip"}, temp.Path());
    EXPECT_EQ(run.out,
              "site.zip!/site/other/copy.htm_Redlof -> 削除\n"
              "site.zip!/site/sub/Desktop.ini -> 削除\n"
              "site.zip!/site/sub/Folder.htt -> 削除\n"
              "site.zip -> 駆除\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Sh("bsdtar -tf site.zip", temp.Path()),
              "site/other/\nsite/sub/\nsite/other/desktop.ini\n");
}

TEST(Archives, DryRunChangesNothingAndJsonNamesArchiveAndMember) {
    const TempFolder temp;
    WriteFile(temp.Path() / "src" / "site" / "index.htm", InfectedPage());
    Sh("python3 " + kFixtures + " tar.xz src/site site.txz", temp.Path());
    const std::string original = ReadFile(temp.Path() / "site.txz");
    const Ran run = Quellspur({"clean", "--dry-run", "--json", "site.txz"}, temp.Path());
    EXPECT_NE(run.out.find("{\"path\":\"site.txz!/site/index.htm\",\"archive\":\"site.txz\","
                           "\"member\":\"site/index.htm\",\"score\":3,\"outcome\":\"駆除\","
                           "\"dry_run\":true}\n{\"path\":\"site.txz\",\"score\":null,"
                           "\"outcome\":\"駆除\",\"dry_run\":true}\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(ReadFile(temp.Path() / "site.txz"), original);
    EXPECT_EQ(Files(temp.Path()).size(), 2u);  // the page, the archive, nothing beside it
}

// What a killed clean left beside an archive goes at the next clean, and an
// archive that is not infected any more loses it too.
TEST(Archives, LeftoverOfAKilledCleanIsRemoved) {
    const TempFolder temp;
    WriteFile(temp.Path() / "src" / "site" / "index.htm", InfectedPage());
    Sh("python3 " + kFixtures + " zip src/site a.zip && cp a.zip b.zip", temp.Path());
    WriteFile(temp.Path() / ".a.zip.quellspur-cleaning.tmp", "half");
    WriteFile(temp.Path() / ".b.zip.quellspur-cleaning.tmp", "half");
    EXPECT_EQ(Quellspur({"clean", "--no-backup", "a.zip"}, temp.Path()).status, 0);
    EXPECT_FALSE(fs::exists(temp.Path() / ".a.zip.quellspur-cleaning.tmp"));
    Sh("python3 " + kFixtures +
           " zip src/site b.zip && rm src/site/index.htm && "
           "python3 " +
           kFixtures + " zip src/site b.zip",
       temp.Path());
    EXPECT_EQ(Quellspur({"clean", "--no-backup", "b.zip"}, temp.Path()).status, 0);
    EXPECT_FALSE(fs::exists(temp.Path() / ".b.zip.quellspur-cleaning.tmp"));
}

// Each step of an archive's clean fails once, or the program is killed
// there. The archive then holds its old bytes or a whole new archive with
// the page cleaned and every other member as it was; nothing is left beside
// it after the next clean; and restoring every run gives the old bytes back.
TEST(Archives, FaultAtEachStepOfARewriteLosesNothing) {
    if (system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "no strace";
    const TempFolder fixture;
    WriteFile(fixture.Path() / "src" / "site" / "index.htm", InfectedPage());
    WriteFile(fixture.Path() / "src" / "site" / "keep.txt", "keep");
    Sh("python3 " + kFixtures + " tar.gz src/site site.tgz", fixture.Path());
    const std::string original = ReadFile(fixture.Path() / "site.tgz");
    int injected = 0;
    for (const char* action : {"error=EIO", "signal=KILL"}) {
        for (const char* call : {"openat", "read", "write", "lseek", "fsync", "fchmod", "linkat",
                                 "renameat2", "unlinkat"}) {
            for (int n = 1;; ++n) {
                const std::string step = std::string(call) + " " + std::to_string(n) + " " + action;
                SCOPED_TRACE(step);
                const TempFolder temp;
                WriteFile(temp.Path() / "site" / "site.tgz", original);
                const FaultRun fault = CleanWithFault(temp.Path(), call, action, n);
                if (!fault.reached) break;
                if (!fault.inProgram) continue;
                const Ran& run = fault.run;
                ++injected;
                const fs::path archive = temp.Path() / "site" / "site.tgz";
                const std::string now = ReadFile(archive);
                if (now != original) {
                    EXPECT_EQ(MemberBytes(archive, "site/index.htm"), kCleanedPage);
                    EXPECT_EQ(MemberBytes(archive, "site/keep.txt"), "keep");
                } else {
                    EXPECT_NE(run.status, 0);
                }
                EXPECT_EQ(Quellspur({"clean", "--store", "store", "site"}, temp.Path()).status, 0);
                EXPECT_EQ(Sh("ls -A site", temp.Path()), "site.tgz\n");
                const auto runs =
                    Sh("ls store/runs 2>/dev/null | grep -v '^[.]' | sort -r || true", temp.Path());
                std::istringstream names(runs);
                for (std::string name; std::getline(names, name);) {
                    const Ran restore =
                        Quellspur({"restore", "--store", "store", name}, temp.Path());
                    EXPECT_EQ(restore.status, 0) << restore.err;
                }
                EXPECT_EQ(ReadFile(archive), original);
            }
        }
    }
    EXPECT_GT(injected, 20);
}

}  // namespace
