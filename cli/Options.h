// The command line: the command, its options and the paths.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

enum class Command { Check, Clean };

struct Options {
    Command command = Command::Check;
    bool skipSmall = false;  // files of 10240 bytes or less inside folders are not targets
    bool noBackup = false;
    bool dryRun = false;
    bool verbose = false;
    bool json = false;
    bool help = false;
    std::string quarantine;  // empty: infected folder templates go to the trash
    int jobs = 0;            // 0: one per processor
    std::vector<std::string> paths;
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
