// The command line: the command, its options and the paths.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

enum class Command { Check, Clean, Restore };

struct Options {
    Command command = Command::Check;
    bool skipSmall = false;  // files of 10240 bytes or less inside folders are not targets
    bool noBackup = false;
    bool backupBeside = false;  // the original stays beside the page as NAME_Redlof
    bool trash = false;         // folder templates and NAME_Redlof go to the desktop's trash
    bool dryRun = false;
    bool verbose = false;
    bool json = false;
    bool help = false;
    std::string store;  // empty: the default store of the effective user
    int jobs = 0;       // 0: one per processor
    std::vector<std::string> paths;
    std::string run;  // restore: the run to put back; empty for the latest
};

// A command line that cannot be run; the message is one line.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Parses the arguments after the program name. With --help anywhere the
// result has help set and nothing else is checked.
Options ParseOptions(const std::vector<std::string>& args);

extern const char* const kUsage;
