// The command line: the command, its options and the paths.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "cli/ArchiveLimits.h"

enum class Command { Check, Clean, Restore };

struct Options {
    Command command = Command::Check;
    bool skipSmall = false;  // files of 10240 bytes or less inside folders are not targets
    bool noBackup = false;
    bool backupBeside = false;  // infected originals stay beside their pages as NAME_Redlof
    bool trash = false;         // infected folder templates go to the desktop's trash
    bool dryRun = false;
    bool verbose = false;
    bool json = false;
    bool progress = true;  // --no-progress clears it
    bool help = false;
    bool version = false;
    std::string store;           // --store or --quarantine; empty: the default store
    std::string filesFrom;       // more paths, one a line, from this file; "-": standard input
    bool nullSeparated = false;  // the names in filesFrom end in NUL, not in a newline
    int jobs = 0;                // 0: one per processor
    bool archives = true;        // --no-archives clears it: archives are not opened
    ArchiveLimits archive;
    std::string run;  // restore: the run to put back; empty: the latest
    std::vector<std::string> paths;

    bool operator==(const Options&) const = default;
};

// A command line that cannot be run; the message is one line.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Parses the arguments after the program name, GNU style: options and
// operands in any order, bundled short options, --opt=value, unambiguous
// abbreviations of long options and "--" before operands that start with a
// dash. The first operand is the command. With --help or --version the
// result has that set and what follows is not looked at.
Options ParseOptions(const std::vector<std::string>& args);

// The whole text of --help.
extern const char* const kHelp;
// The line after a usage error's message.
extern const char* const kTryHelp;
