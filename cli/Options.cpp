// Parsing the command line with getopt_long.
#include "cli/Options.h"

#include <getopt.h>

#include <cctype>
#include <charconv>
#include <cstdint>
#include <string_view>

// The limits and defaults named in this text are written out by hand; nothing here reads them from
// Options, so a changed default must be changed here as well.
const char* const kHelp =
    "usage: quellspur check [options] PATH...\n"
    "       quellspur clean [options] PATH...\n"
    "       quellspur restore [--store=DIR] [--dry-run] [RUN]\n"
    "Finds the Redlof.A virus in web pages and scripts (check), removes it (clean)\n"
    "and puts a cleaning run's originals back (restore).\n"
    "\n"
    "  -v, --verbose          a line for every target file, clean ones too\n"
    "      --json             JSON lines on standard output instead of text\n"
    "  -j, --jobs=N           check N files at a time (default: one per processor)\n"
    "      --no-progress      no progress line on the terminal\n"
    "check and clean:\n"
    "      --skip-small       in folders, skip files of 10240 bytes or less\n"
    "      --files-from=FILE  more paths from FILE, one a line ('-': standard input)\n"
    "      --null             the names in FILE end in a NUL byte (find -print0)\n"
    "      --no-archives      do not look inside archives (zip, tar, 7z, iso...)\n"
    "      --archive-depth=N  open archives inside archives to N levels (default 3)\n"
    "      --archive-max-member=SIZE, --archive-max-total=SIZE,\n"
    "      --archive-max-members=N, --archive-max-ratio=N\n"
    "                         give up an archive with a member expanding to over\n"
    "                         SIZE (1G), all to over SIZE (16G), over N members\n"
    "                         (100000), expanding over N times its size (200);\n"
    "                         SIZE may end in K, M, G or T\n"
    "clean and restore:\n"
    "      --dry-run          say what would be done and change nothing\n"
    "      --store=DIR        where the infected originals and folder templates are kept\n"
    "      --quarantine=DIR   the same as --store\n"
    "clean:\n"
    "      --backup-beside    keep each infected original beside its page as NAME_Redlof\n"
    "      --no-backup        keep no infected original of a cleaned page\n"
    "      --trash            move FOLDER.HTT, desktop.ini and NAME_Redlof to the trash\n"
    "\n"
    "  -h, --help             this text\n"
    "      --version          the program's version\n"
    "Exit status: 0 nothing infected remains, 1 infected files remain, 2 errors,\n"
    "130 or 143 stopped by SIGINT or SIGTERM. The manual: man quellspur\n";

// Printed after the message of each UsageError that main reports.
const char* const kTryHelp = "Try 'quellspur --help' for more information.\n";

namespace {

// Codes of the options without a short form, above every character.
enum : int {
    // Starting at 256 keeps these codes apart from every short option character and from getopt's
    // own returns 1, ':' and '?'; the rest follow one by one.
    kJson = 256,
    kNoProgress,
    kSkipSmall,
    kFilesFrom,
    kNull,
    kDryRun,
    kStore,
    kQuarantine,
    kBackupBeside,
    kNoBackup,
    kTrash,
    kNoArchives,
    kArchiveDepth,
    kArchiveMaxMember,
    kArchiveMaxTotal,
    kArchiveMaxMembers,
    kArchiveMaxRatio,
    kVersion,
};

// Each entry has a null flag, so getopt_long returns its code; the all-zero end entry is skipped
// by LongName through its null name. --store and --quarantine have their own codes so that
// messages name the one typed.
constexpr option kLongOptions[] = {
    {"verbose", no_argument, nullptr, 'v'},
    {"json", no_argument, nullptr, kJson},
    {"jobs", required_argument, nullptr, 'j'},
    {"no-progress", no_argument, nullptr, kNoProgress},
    {"skip-small", no_argument, nullptr, kSkipSmall},
    {"files-from", required_argument, nullptr, kFilesFrom},
    {"null", no_argument, nullptr, kNull},
    {"dry-run", no_argument, nullptr, kDryRun},
    {"store", required_argument, nullptr, kStore},
    {"quarantine", required_argument, nullptr, kQuarantine},
    {"backup-beside", no_argument, nullptr, kBackupBeside},
    {"no-backup", no_argument, nullptr, kNoBackup},
    {"trash", no_argument, nullptr, kTrash},
    {"no-archives", no_argument, nullptr, kNoArchives},
    {"archive-depth", required_argument, nullptr, kArchiveDepth},
    {"archive-max-member", required_argument, nullptr, kArchiveMaxMember},
    {"archive-max-total", required_argument, nullptr, kArchiveMaxTotal},
    {"archive-max-members", required_argument, nullptr, kArchiveMaxMembers},
    {"archive-max-ratio", required_argument, nullptr, kArchiveMaxRatio},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};

// "-" first: operands come back in their place as code 1, so the command
// can stand before or after the options whatever POSIXLY_CORRECT says.
// ":" next: a missing value comes back as ':' and getopt prints nothing.
constexpr const char* kShortOptions = "-:vj:h";

// One bit per command, shifted by the enumerator's value, so a set of commands fits in one
// unsigned.
unsigned Bit(Command command) { return 1u << static_cast<int>(command); }

// The commands that take the option with this code.
unsigned CommandsTaking(int code) {
    // -v, -j, --json and --no-progress fall to the default and are taken by all three commands; -h
    // and --version never reach this, as they return before being recorded.
    const unsigned walk = Bit(Command::Check) | Bit(Command::Clean);
    switch (code) {
        case kSkipSmall:
        case kFilesFrom:
        case kNull:
        case kNoArchives:
        case kArchiveDepth:
        case kArchiveMaxMember:
        case kArchiveMaxTotal:
        case kArchiveMaxMembers:
        case kArchiveMaxRatio:
            return walk;
        case kDryRun:
        case kStore:
        case kQuarantine:
            return Bit(Command::Clean) | Bit(Command::Restore);
        case kBackupBeside:
        case kNoBackup:
        case kTrash:
            return Bit(Command::Clean);
        default:
            return walk | Bit(Command::Restore);
    }
}

// The long name for a code, or empty when no entry has it, which Refused reads as a short option
// without a long form.
std::string LongName(int code) {
    for (const option& o : kLongOptions)
        if (o.name && o.val == code) return std::string("--") + o.name;
    return {};
}

// Why getopt refused an option: `code` is its optopt, `element` the last
// argument it took, which holds the option when that is a long one.
std::string Refused(std::string_view element, int code) {
    // A known code here is a long option given a value; an unknown one, a
    // short option, which may sit inside a bundle ("-vx").
    if (code != 0 && LongName(code).empty())
        return std::string("unknown option '-") + char(code) + "'";
    // For example --json=1 gives optopt kJson, and --verbose=1 gives 'v', whose long name is
    // found.
    if (code != 0) return "option '" + LongName(code) + "' takes no value";
    // An unknown long option leaves optopt at 0; its text runs from after "--" to the '=', or to
    // the end when there is none, since npos minus 2 still reaches past the end: "--jso=1" gives
    // "jso".
    const std::string typed(element.substr(2, element.find('=') - 2));
    std::string matches;
    for (const option& o : kLongOptions)
        if (o.name && std::string_view(o.name).starts_with(typed))
            matches += std::string(matches.empty() ? "" : ", ") + "--" + o.name;
    // More than one name starting with the text makes it ambiguous: "--no" lists --no-progress,
    // --no-backup and --no-archives. One match or none reads as unknown.
    if (matches.find(',') != std::string::npos)
        return "option '--" + typed + "' is ambiguous: " + matches;
    return "unknown option '--" + typed + "'";
}

int ParseJobs(std::string_view text) {
    int value = 0;
    // from_chars takes no '+' or leading space; a minus parses but fails value < 1, the end check
    // refuses "4x" and "", and a number beyond int comes back as an error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > 1024)
        throw UsageError("--jobs needs a number from 1 to 1024, not '" + std::string(text) + "'");
    return value;
}

// A count, or with `withUnit` a size that may end in K, M, G or T (powers of 1024).
std::uint64_t ParseAmount(std::string_view text, int code, bool withUnit) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    // "2G": the digits stop at 'G', the last byte, whose index 2 in KMGT gives a shift of 30 and
    // the result 2 << 30 = 2147483648; toupper lets "2g" through too.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    int shift = 0;
    if (withUnit && stop + 1 == end) {
        const std::string_view units = "KMGT";
        const auto unit = units.find(static_cast<char>(std::toupper(*stop)));
        shift = unit == std::string_view::npos ? -1 : 10 * static_cast<int>(unit + 1);
    } else if (stop != end) {
        shift = -1;
    }
    // shift < 0 is tested first, so the || never shifts by -1. The last test refuses overflow:
    // with T the largest value is UINT64_MAX >> 40, so 16777216T is refused. value < 1 refuses 0,
    // and stop == text.data() refuses text with no digits.
    if (error != std::errc() || stop == text.data() || shift < 0 || value < 1 ||
        value > (UINT64_MAX >> shift))
        throw UsageError(LongName(code) + " needs " + (withUnit ? "a size" : "a number") +
                         " of 1 or more, not '" + std::string(text) + "'");
    return value << shift;
}

// "--store=" gives an empty value, refused here with the option's name.
std::string NonEmpty(const char* value, int code, const char* what) {
    if (!*value) throw UsageError(LongName(code) + " needs " + what);
    return value;
}

void Apply(int code, const char* value, Options& options) {
    // Given more than once, an option with a value keeps the last one and a flag stays set; a code
    // with no case here changes nothing.
    switch (code) {
        case 'v':
            options.verbose = true;
            break;
        case 'j':
            options.jobs = ParseJobs(value);
            break;
        case kJson:
            options.json = true;
            break;
        case kNoProgress:
            options.progress = false;
            break;
        case kSkipSmall:
            options.skipSmall = true;
            break;
        case kFilesFrom:
            options.filesFrom = NonEmpty(value, code, "a file");
            break;
        case kNull:
            options.nullSeparated = true;
            break;
        case kDryRun:
            options.dryRun = true;
            break;
        case kStore:
        case kQuarantine:
            options.store = NonEmpty(value, code, "a folder");
            break;
        case kBackupBeside:
            options.backupBeside = true;
            break;
        case kNoBackup:
            options.noBackup = true;
            break;
        case kTrash:
            options.trash = true;
            break;
        case kNoArchives:
            options.archives = false;
            break;
        case kArchiveDepth: {
            const std::uint64_t depth = ParseAmount(value, code, false);
            // ParseAmount has already refused 0, so the depth kept lies from 1 to 16.
            if (depth > 16) throw UsageError("--archive-depth needs a number from 1 to 16");
            options.archive.depth = static_cast<int>(depth);
            break;
        }
        case kArchiveMaxMember:
            options.archive.memberSize = ParseAmount(value, code, true);
            break;
        case kArchiveMaxTotal:
            options.archive.totalSize = ParseAmount(value, code, true);
            break;
        case kArchiveMaxMembers:
            options.archive.members = ParseAmount(value, code, false);
            break;
        case kArchiveMaxRatio:
            options.archive.ratio = ParseAmount(value, code, false);
            break;
    }
}

// Whole names in lower case only: neither "Check" nor a prefix such as "ch" is a command.
Command CommandNamed(const std::string& name) {
    if (name == "check") return Command::Check;
    if (name == "clean") return Command::Clean;
    if (name == "restore") return Command::Restore;
    throw UsageError("unknown command '" + name + "'");
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& args) {
    // getopt_long wants writable C strings, the program's name first.
    std::vector<std::string> strings{"quellspur"};
    strings.insert(strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& string : strings) argv.push_back(string.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(strings.size());

    // 0 makes GNU getopt reinitialize all its state, including where it stands inside a bundle of
    // short options.
    optind = 0;  // GNU: starts afresh, so that the parser can run more than once
    opterr = 0;
    Options options;
    std::vector<int> given;
    std::vector<std::string> operands;
    for (int code;
         (code = getopt_long(argc, argv.data(), kShortOptions, kLongOptions, nullptr)) != -1;) {
        switch (code) {
            // Operands are kept in their order, so the first is the command whatever options stand
            // before it.
            case 1:
                operands.emplace_back(optarg);
                break;
            // Help and version return at once: later arguments are not looked at, but options
            // before them were applied, so "-j 0 --help" still fails on -j.
            case 'h':
                options.help = true;
                return options;
            case kVersion:
                options.version = true;
                return options;
            case ':': {
                // The option lacking its value was the last argument taken: "--store" at the end
                // yields optopt kStore and the message names --store; "-vj" names -j.
                const std::string_view element = argv[optind - 1];
                const std::string name =
                    element.starts_with("--") ? LongName(optopt) : std::string("-") + char(optopt);
                throw UsageError("option '" + name + "' needs a value");
            }
            case '?':
                throw UsageError(Refused(argv[optind - 1], optopt));
            default:
                // Each code is kept to be checked against the command, which may come after it;
                // its value is checked now, so a bad value is reported before an option the
                // command does not take.
                given.push_back(code);
                Apply(code, optarg ? optarg : "", options);
        }
    }
    // After "--" getopt stops with optind at the first argument following it; the end skips the
    // closing null. "-- clean -x" gives the command clean and the path -x.
    operands.insert(operands.end(), argv.begin() + optind, argv.end() - 1);  // after "--"

    // The first operand is the command wherever it stood: "a.htm check" is refused as the unknown
    // command 'a.htm'.
    if (operands.empty()) throw UsageError("missing command: check, clean or restore");
    const std::string command = operands.front();
    operands.erase(operands.begin());
    options.command = CommandNamed(command);
    // "restore --trash" is refused as "restore does not take --trash".
    for (const int code : given)
        if (!(CommandsTaking(code) & Bit(options.command)))
            throw UsageError(command + " does not take " + LongName(code));

    if (options.command == Command::Restore) {
        if (operands.size() > 1) throw UsageError("restore takes one RUN at most");
        if (!operands.empty()) options.run = operands.front();
        return options;
    }
    options.paths = std::move(operands);
    // --files-from alone is enough, "-" included, since the paths may all come from it.
    if (options.paths.empty() && options.filesFrom.empty()) throw UsageError("missing PATH");
    // --null only changes how the --files-from list is split, so it is refused without one.
    if (options.nullSeparated && options.filesFrom.empty())
        throw UsageError("--null needs --files-from");
    // --trash may go with either of them; only these two together are refused.
    if (options.noBackup && options.backupBeside)
        throw UsageError("--no-backup and --backup-beside exclude each other");
    return options;
}
