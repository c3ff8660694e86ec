// Parsing the command line.
#include "cli/Options.h"

#include <algorithm>
#include <charconv>

const char* const kUsage =
    "usage: quellspur check [options] PATH...\n"
    "       quellspur clean [options] PATH...\n"
    "       quellspur restore [--store DIR] [--dry-run] [RUN]\n"
    "options:\n"
    "  --skip-small      in folders, skip files of 10240 bytes or less\n"
    "  --store DIR       keep the infected originals in DIR (also --quarantine DIR)\n"
    "  --backup-beside   keep each infected page beside it as NAME_Redlof instead\n"
    "  --no-backup       clean without keeping the infected pages\n"
    "  --trash           move FOLDER.HTT, desktop.ini and NAME_Redlof to the trash\n"
    "  --dry-run         say what clean or restore would do and change nothing\n"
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
    if (args.empty()) throw UsageError("missing command: check, clean or restore");
    if (args[0] == "check")
        options.command = Command::Check;
    else if (args[0] == "clean")
        options.command = Command::Clean;
    else if (args[0] == "restore")
        options.command = Command::Restore;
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
        } else if (arg == "--backup-beside") {
            options.backupBeside = true;
        } else if (arg == "--trash") {
            options.trash = true;
        } else if (arg == "--dry-run") {
            options.dryRun = true;
        } else if (arg == "-v" || arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--json") {
            options.json = true;
        } else if (arg == "--store" || arg == "--quarantine") {
            options.store = value();
            if (options.store.empty()) throw UsageError(arg + " needs a folder");
        } else if (arg.rfind("--store=", 0) == 0 || arg.rfind("--quarantine=", 0) == 0) {
            options.store = arg.substr(arg.find('=') + 1);
            if (options.store.empty()) throw UsageError(arg + " needs a folder");
        } else if (arg == "-j" || arg == "--jobs") {
            options.jobs = ParseJobs(value());
        } else if (arg.rfind("-j", 0) == 0 && arg.size() > 2 && arg[2] != '-') {
            options.jobs = ParseJobs(arg.substr(2));
        } else {
            throw UsageError("unknown option '" + arg + "'");
        }
    }
    if (options.command == Command::Restore) {
        if (options.paths.size() > 1) throw UsageError("restore takes one RUN");
        if (!options.paths.empty()) options.run = options.paths.front();
        options.paths.clear();
        if (options.noBackup || options.backupBeside || options.trash || options.skipSmall)
            throw UsageError("restore takes --store, --dry-run, -v, --json and -j only");
        return options;
    }
    if (options.paths.empty()) throw UsageError("missing PATH");
    if (options.command == Command::Check &&
        (options.noBackup || options.backupBeside || options.trash || options.dryRun ||
         !options.store.empty()))
        throw UsageError(
            "--no-backup, --backup-beside, --trash, --store and --dry-run belong to clean");
    if (options.noBackup && options.backupBeside)
        throw UsageError("--no-backup and --backup-beside exclude each other");
    return options;
}
