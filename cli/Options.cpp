// Parsing the command line.
#include "cli/Options.h"

#include <algorithm>
#include <charconv>

const char* const kUsage =
    "usage: quellspur check [options] PATH...\n"
    "       quellspur clean [options] PATH...\n"
    "options:\n"
    "  --skip-small      in folders, skip files of 10240 bytes or less\n"
    "  --no-backup       clean without keeping the infected file as NAME_Redlof\n"
    "  --quarantine DIR  move infected FOLDER.HTT and desktop.ini into DIR, not the trash\n"
    "  --dry-run         say what clean would do and change nothing\n"
    "  -v                a line for every target file, clean ones too\n"
    "  --json            JSON lines on standard output instead of text\n"
    "  -j N              check N files at a time (default: one per processor)\n"
    "  --help            this text\n";

namespace {

int ParseJobs(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > 1024)
        throw UsageError("-j needs a number from 1 to 1024, not '" + text + "'");
    return value;
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& args) {
    Options options;
    if (std::find(args.begin(), args.end(), "--help") != args.end()) {
        options.help = true;
        return options;
    }
    if (args.empty()) throw UsageError("missing command: check or clean");
    if (args[0] == "check")
        options.command = Command::Check;
    else if (args[0] == "clean")
        options.command = Command::Clean;
    else
        throw UsageError("unknown command '" + args[0] + "'");

    bool onlyPaths = false;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
            return args[++i];
        };
        if (onlyPaths || arg.empty() || arg[0] != '-' || arg == "-") {
            options.paths.push_back(arg);
        } else if (arg == "--") {
            onlyPaths = true;
        } else if (arg == "--skip-small") {
            options.skipSmall = true;
        } else if (arg == "--no-backup") {
            options.noBackup = true;
        } else if (arg == "--dry-run") {
            options.dryRun = true;
        } else if (arg == "-v" || arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--json") {
            options.json = true;
        } else if (arg == "--quarantine") {
            options.quarantine = value();
            if (options.quarantine.empty()) throw UsageError("--quarantine needs a folder");
        } else if (arg.rfind("--quarantine=", 0) == 0) {
            options.quarantine = arg.substr(13);
            if (options.quarantine.empty()) throw UsageError("--quarantine needs a folder");
        } else if (arg == "-j" || arg == "--jobs") {
            options.jobs = ParseJobs(value());
        } else if (arg.rfind("-j", 0) == 0 && arg.size() > 2 && arg[2] != '-') {
            options.jobs = ParseJobs(arg.substr(2));
        } else {
            throw UsageError("unknown option '" + arg + "'");
        }
    }
    if (options.paths.empty()) throw UsageError("missing PATH");
    if (options.command == Command::Check &&
        (options.noBackup || options.dryRun || !options.quarantine.empty()))
        throw UsageError("--no-backup, --dry-run and --quarantine belong to clean");
    return options;
}
