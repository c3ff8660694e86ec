// The command line as getopt_long reads it: every form GNU tools accept, and
// a one-line reason for each that cannot be run.
#include "cli/Options.h"

#include <gtest/gtest.h>

#include <cstdlib>

// The expected options name only the fields that differ from the defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using Args = std::vector<std::string>;

// Each argument is wrapped in brackets so that empty arguments and spaces show up in the trace.
// For example, {"check", "-", ""} is shown as "[check][-][]".
std::string Joined(const Args& args) {
    std::string joined;
    for (const auto& arg : args) joined += "[" + arg + "]";
    return joined;
}

// Builds the expected result for a check with only the given paths set; every other field keeps
// its default.
Options Check(Args paths) { return {.command = Command::Check, .paths = std::move(paths)}; }

// Each argument vector must parse to exactly the expected Options. Comparison goes through the
// defaulted operator==, so every field counts, down to the archive limits.
TEST(ParseOptions, AcceptsTheGnuForms) {
    struct Accepted {
        Args args;
        Options options;
    };
    // These expectations are shared by cases that spell the same command line differently. For
    // example, verboseJobs is reached by five spellings of -v and -j 4.
    const Options checkX = Check({"x"});
    const Options verboseJobs{.verbose = true, .jobs = 4, .paths = {"x"}};
    const Options json{.json = true, .paths = {"x"}};
    // Only the fields that differ from Options' defaults are named. Sizes are given in bytes, so
    // "2m" is 2 << 20 = 2097152 and "3G" is 3 << 30.
    const Accepted cases[] = {
        {{"check", "x"}, checkX},
        // The options may stand before the command, between and after the paths.
        {{"--json", "check", "x"}, json},
        {{"check", "--json", "x"}, json},
        {{"check", "x", "--json"}, json},
        {{"check", "a", "-v", "b"}, {.verbose = true, .paths = {"a", "b"}}},
        // Bundles, attached and separate values, long forms and abbreviations.
        {{"check", "-vj4", "x"}, verboseJobs},
        {{"check", "-v", "-j", "4", "x"}, verboseJobs},
        {{"check", "--verbose", "--jobs=4", "x"}, verboseJobs},
        {{"check", "--verbose", "--jobs", "4", "x"}, verboseJobs},
        {{"check", "--verb", "--jo=4", "x"}, verboseJobs},
        {{"check", "-j1024", "x"}, {.jobs = 1024, .paths = {"x"}}},
        // After "--" everything is a path; "-" and "" are paths anyway.
        {{"check", "--", "-v", "--json"}, Check({"-v", "--json"})},
        {{"--", "check", "-v"}, Check({"-v"})},
        {{"check", "-", ""}, Check({"-", ""})},
        {{"check", "a", "--", "--", "b"}, Check({"a", "--", "b"})},
        // A path named like a command is a path.
        {{"check", "clean", "restore"}, Check({"clean", "restore"})},
        {{"check", "--no-progress", "--skip-small", "x"},
         {.skipSmall = true, .progress = false, .paths = {"x"}}},
        {{"check", "--files-from", "-", "--null"}, {.filesFrom = "-", .nullSeparated = true}},
        {{"check", "--files-from=list", "x"}, {.filesFrom = "list", .paths = {"x"}}},
        {{"clean", "x"}, {.command = Command::Clean, .paths = {"x"}}},
        {{"clean", "--quarantine", "q", "x"},
         {.command = Command::Clean, .store = "q", .paths = {"x"}}},
        {{"clean", "--store=q", "x"}, {.command = Command::Clean, .store = "q", .paths = {"x"}}},
        {{"clean", "--st", "q", "x"}, {.command = Command::Clean, .store = "q", .paths = {"x"}}},
        {{"clean", "--backup-beside", "--trash", "--dry-run", "x"},
         {.command = Command::Clean,
          .backupBeside = true,
          .trash = true,
          .dryRun = true,
          .paths = {"x"}}},
        {{"clean", "--no-backup", "x"},
         {.command = Command::Clean, .noBackup = true, .paths = {"x"}}},
        {{"check", "--no-archives", "--archive-depth=16", "x"},
         {.archives = false, .archive = {.depth = 16}, .paths = {"x"}}},
        // Sizes in bytes or with a binary unit in either case, counts plain.
        {{"clean", "--archive-max-member=2m", "--archive-max-total", "3G",
          "--archive-max-members=10", "--archive-max-ratio=50", "--archive-depth", "1", "x"},
         {.command = Command::Clean,
          .archive = {.depth = 1,
                      .memberSize = 2 << 20,
                      .totalSize = 3ULL << 30,
                      .members = 10,
                      .ratio = 50},
          .paths = {"x"}}},
        {{"check", "--archive-max-member=1", "--archive-max-total=16T", "x"},
         {.archive = {.memberSize = 1, .totalSize = 16ULL << 40}, .paths = {"x"}}},
        {{"restore"}, {.command = Command::Restore}},
        {{"restore", "--store", "s", "--dry-run", "--json", "run-1"},
         {.command = Command::Restore, .dryRun = true, .json = true, .store = "s", .run = "run-1"}},
        // --help and --version win over everything after them.
        {{"-h"}, {.help = true}},
        {{"check", "--help", "--bogus"}, {.help = true}},
        {{"bogus", "--he"}, {.help = true}},
        {{"--version", "check"}, {.version = true}},
    };
    // Every case runs even after one fails. A UsageError is turned into a failure that carries its
    // message instead of leaving the test.
    for (const auto& c : cases) {
        // Names the arguments of the failing case, because a false comparison of two Options
        // prints no fields.
        SCOPED_TRACE(Joined(c.args));
        try {
            // The whole structure is compared, so a stray field set by the parser also fails the
            // case.
            EXPECT_TRUE(ParseOptions(c.args) == c.options);
        } catch (const UsageError& error) {
            ADD_FAILURE() << error.what();
        }
    }
}

// Each argument vector must throw a UsageError whose what() equals the expected one-line message
// exactly.
TEST(ParseOptions, RefusesWithAOneLineReason) {
    struct Refused {
        Args args;
        std::string message;
    };
    // An ambiguous abbreviation lists its candidates in the order the parser gives them.
    // --archive-depth gets two messages: "0" and "2k" fail as numbers, while 17 parses but is out
    // of range. The size "99999999999T" is refused because 99999999999 × 2^40 is about 1.1e23,
    // beyond the 1.8e19 a 64-bit count holds.
    const Refused cases[] = {
        {{}, "missing command: check, clean or restore"},
        {{"-v"}, "missing command: check, clean or restore"},
        {{"scan", "x"}, "unknown command 'scan'"},
        {{"check"}, "missing PATH"},
        {{"--", "check"}, "missing PATH"},
        {{"check", "--bogus", "x"}, "unknown option '--bogus'"},
        {{"check", "--bogus=1", "x"}, "unknown option '--bogus'"},
        {{"check", "-vx", "x"}, "unknown option '-x'"},
        // A bad letter in the middle of a bundle, after a long option.
        {{"check", "--json", "-xv", "a"}, "unknown option '-x'"},
        {{"check", "--no", "x"},
         "option '--no' is ambiguous: --no-progress, --no-backup, --no-archives"},
        {{"check", "--ve", "x"}, "option '--ve' is ambiguous: --verbose, --version"},
        {{"check", "--json=1", "x"}, "option '--json' takes no value"},
        {{"check", "--verbose=", "x"}, "option '--verbose' takes no value"},
        {{"check", "--help=1"}, "option '--help' takes no value"},
        {{"check", "x", "-j"}, "option '-j' needs a value"},
        {{"check", "x", "-vj"}, "option '-j' needs a value"},
        {{"check", "x", "--jobs"}, "option '--jobs' needs a value"},
        {{"clean", "x", "--quar"}, "option '--quarantine' needs a value"},
        {{"check", "-j0", "x"}, "--jobs needs a number from 1 to 1024, not '0'"},
        {{"check", "-j1025", "x"}, "--jobs needs a number from 1 to 1024, not '1025'"},
        {{"check", "--jobs=4x", "x"}, "--jobs needs a number from 1 to 1024, not '4x'"},
        {{"check", "-j", "-1", "x"}, "--jobs needs a number from 1 to 1024, not '-1'"},
        {{"check", "--dry-run", "x"}, "check does not take --dry-run"},
        {{"check", "--quarantine=q", "x"}, "check does not take --quarantine"},
        {{"check", "--store=q", "x"}, "check does not take --store"},
        {{"check", "--no-backup", "x"}, "check does not take --no-backup"},
        {{"check", "--backup-beside", "x"}, "check does not take --backup-beside"},
        {{"check", "--trash", "x"}, "check does not take --trash"},
        {{"restore", "--skip-small"}, "restore does not take --skip-small"},
        {{"restore", "--files-from=-"}, "restore does not take --files-from"},
        {{"restore", "--trash"}, "restore does not take --trash"},
        {{"restore", "a", "b"}, "restore takes one RUN at most"},
        {{"clean", "--store=", "x"}, "--store needs a folder"},
        {{"clean", "--quarantine", "", "x"}, "--quarantine needs a folder"},
        {{"check", "--files-from="}, "--files-from needs a file"},
        {{"check", "--null", "x"}, "--null needs --files-from"},
        {{"check", "--archive-depth=0", "x"},
         "--archive-depth needs a number of 1 or more, not '0'"},
        {{"check", "--archive-depth=17", "x"}, "--archive-depth needs a number from 1 to 16"},
        {{"check", "--archive-depth=2k", "x"},
         "--archive-depth needs a number of 1 or more, not '2k'"},
        {{"check", "--archive-max-member=0", "x"},
         "--archive-max-member needs a size of 1 or more, not '0'"},
        {{"check", "--archive-max-member=1X", "x"},
         "--archive-max-member needs a size of 1 or more, not '1X'"},
        {{"check", "--archive-max-member=K", "x"},
         "--archive-max-member needs a size of 1 or more, not 'K'"},
        {{"check", "--archive-max-total=99999999999T", "x"},
         "--archive-max-total needs a size of 1 or more, not '99999999999T'"},
        {{"check", "--archive-max-ratio=-1", "x"},
         "--archive-max-ratio needs a number of 1 or more, not '-1'"},
        {{"restore", "--no-archives"}, "restore does not take --no-archives"},
        {{"clean", "--no-backup", "--backup-beside", "x"},
         "--no-backup and --backup-beside exclude each other"},
    };
    // Any exception other than UsageError leaves the loop and fails the test as an uncaught
    // exception.
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.args));
        try {
            // The result is discarded: a case passes only by throwing.
            ParseOptions(c.args);
            // Reached only when ParseOptions returned, meaning a refused line was accepted.
            ADD_FAILURE() << "accepted";
        } catch (const UsageError& error) {
            // Compares the C string from what() with the std::string, so the texts must match
            // character for character.
            EXPECT_EQ(error.what(), c.message);
        }
    }
}

// With POSIXLY_CORRECT, getopt's default mode would stop at the command and
// take the options after it for paths.
TEST(ParseOptions, OptionsAfterTheCommandWhateverTheEnvironment) {
    // The third argument, 1, overwrites any value already in the environment. The variable is set
    // only around the one parse.
    setenv("POSIXLY_CORRECT", "1", 1);
    const Options options = ParseOptions({"check", "x", "--json"});
    // Cleared before the check so that later tests in the same process parse without it.
    unsetenv("POSIXLY_CORRECT");
    // Passes only if --json after the path was still read as an option rather than taken as a
    // second path.
    EXPECT_TRUE(options == (Options{.json = true, .paths = {"x"}}));
}

}  // namespace
