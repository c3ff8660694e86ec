// quellspur: checks and cleans web pages and scripts of the Redlof.A virus on
// the command line, with the window's rules and byte-identical results.
#include <fcntl.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

#include "cli/Console.h"
#include "cli/Descriptors.h"
#include "cli/Disposal.h"
#include "cli/Escape.h"
#include "cli/Fd.h"
#include "cli/Handler.h"
#include "cli/Options.h"
#include "cli/Output.h"
#include "cli/PathList.h"
#include "cli/Pipeline.h"
#include "cli/Places.h"
#include "cli/ProgressLine.h"
#include "cli/Restore.h"
#include "cli/Stop.h"
#include "cli/Store.h"
#include "cli/StoreRun.h"
#include "cli/SystemError.h"
#include "cli/Walker.h"

namespace {

// A standard descriptor that was closed (`quellspur ... >&-`) would be
// the number of the next file opened, and the lines would be written into
// a page being cleaned. It is held by /dev/null opened for reading, so that
// writes to it fail and are reported as they would be on a closed one.
void HoldStandardDescriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
        if (fcntl(fd, F_GETFD) < 0 && errno == EBADF && open("/dev/null", O_RDONLY) != fd)
            std::abort();
}

int ExitStatus(const Options& options, const Counts& totals) {
    if (const int signal = StopSignal(); signal != 0) return 128 + signal;
    if (totals.errors > 0) return 2;
    if (options.command == Command::Restore) return totals.failed > 0 ? 1 : 0;
    const bool changes = options.command == Command::Clean && !options.dryRun;
    return (changes ? totals.failed : totals.infected) > 0 ? 1 : 0;
}

// Lost output is an error, whatever the run found: a log without its lines
// must not read as a success. When the reader of a pipe has gone, it wanted
// no more; only a lost line of clean, whose files changed, is worth a word.
int CheckedStatus(Console& console, int status, bool quietOnClosedPipe) {
    if (const int error = console.OutError(); error != 0 && !(quietOnClosedPipe && error == EPIPE))
        console.Err("quellspur: cannot write standard output: " + ErrorText(error) + "\n");
    return console.OutError() != 0 || console.ErrError() != 0 ? 2 : status;
}

// Adds the paths of --files-from; false, with the reason shown, when it
// cannot be read.
bool ReadFilesFrom(const Options& options, std::vector<std::string>& paths, Console& console) {
    const bool standardInput = options.filesFrom == "-";
    const UniqueFd file(standardInput ? -1 : open(options.filesFrom.c_str(), O_RDONLY | O_CLOEXEC));
    std::string error;
    if (!standardInput && !file)
        error = "cannot open: " + ErrorText(errno);
    else
        error =
            ReadPathList(standardInput ? STDIN_FILENO : file.Get(), options.nullSeparated, paths);
    if (error.empty()) return true;
    std::lock_guard lock(console.mutex);
    console.ClearProgress();
    console.Err("quellspur: " + TerminalText(options.filesFrom) + ": " + error + "\n");
    return false;
}

void ShowError(Console& console, const std::string& message) {
    std::lock_guard lock(console.mutex);
    console.ClearProgress();
    console.Err("quellspur: " + TerminalText(message) + "\n");
}

int Restore(const Options& options, Console& console) {
    Output output(options, console);
    if (const std::string error = RestoreRun(options, output); !error.empty()) {
        ShowError(console, error);
        return 2;
    }
    const int status = ExitStatus(options, output.Totals());
    output.Summary(status);
    return status;
}

// Where a clean puts the originals of its pages and the files that leave
// the trees: the store, unless the pages' originals stay beside them or are
// not kept and the other files go to the trash. The store is never inside a
// tree walked, and the walk never enters it.
class Keepers {
  public:
    // False, after a message, when the store cannot be used.
    bool Open(const Options& options, const std::vector<std::string>& trees, WalkRules& rules,
              Console& console) {
        if (options.command != Command::Clean || options.dryRun) return true;
        const bool keepsPages = !options.noBackup && !options.backupBeside;
        if (options.trash) trash_ = MakeTrash(trees);
        if (!keepsPages && options.trash) return true;
        const std::string path = options.store.empty() ? DefaultStorePath() : options.store;
        try {
            if (IsInsideAny(path, trees))
                throw StoreError("the store " + path +
                                 " is inside a tree to be cleaned; choose another with --store");
            store_.emplace(StoreRoot::Open(path, true));
        } catch (const StoreError& error) {
            ShowError(console, error.what());
            return false;
        }
        run_ = std::make_unique<StoreRun>(*store_);
        rules.hasExcluded = true;
        rules.excludedDevice = store_->Stat().st_dev;
        rules.excludedInode = store_->Stat().st_ino;
        if (keepsPages) backup_ = run_.get();
        return true;
    }

    Backup* ForPages(const Options& options) {
        if (options.backupBeside) return &beside_;
        return backup_ ? backup_ : &none_;  // a dry run keeps nothing
    }
    Disposal* ForMoved() { return trash_ ? trash_.get() : static_cast<Disposal*>(run_.get()); }

  private:
    std::optional<StoreRoot> store_;
    std::unique_ptr<StoreRun> run_;
    std::unique_ptr<Disposal> trash_;
    NoBackup none_;
    BesideBackup beside_;
    Backup* backup_ = nullptr;
};

int Run(const Options& options, Console& console) {
    if (options.command == Command::Restore) return Restore(options, console);
    Output output(options, console);
    Progress progress;
    WalkRules rules;
    rules.skipSmall = options.skipSmall;
    rules.archives = options.archives;
    {
        const ProgressLine line(progress, console, ProgressLine::Wanted(options.progress));
        std::vector<std::string> paths = options.paths;
        if (!options.filesFrom.empty() && !ReadFilesFrom(options, paths, console)) return 2;
        Keepers keepers;
        if (!keepers.Open(options, paths, rules, console)) return 2;
        // The open-file limit, whatever it is, bounds the threads and the
        // folders open; what the store holds open by now is counted.
        const int threadsWanted =
            options.jobs > 0 ? options.jobs
                             : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        const DescriptorPlan plan = PlanDescriptors(threadsWanted);
        rules.openFolders = plan.folders;
        const Handler handler(options, keepers.ForPages(options), keepers.ForMoved(), progress);
        // Once a stop is asked for, no file is started: the walk's jobs are
        // dropped, and so are those that wait in the pipeline.
        Pipeline pipeline(
            plan.threads,
            [&](const Job& job, std::span<char> buffer) {
                return StopRequested() ? Result{} : handler.Handle(job, buffer);
            },
            [&](Result&& result) { output.Write(std::move(result)); });
        Walk(paths, rules, progress, [&](Job job) {
            if (!StopRequested()) pipeline.Push(std::move(job));
        });
        pipeline.Finish();
    }
    const int status = ExitStatus(options, output.Totals());
    if (const int signal = StopSignal(); signal != 0) {
        std::lock_guard lock(console.mutex);
        console.Err(std::string("quellspur: stopped by SIG") + sigabbrev_np(signal) +
                    "; files not reached were left as they are\n");
    }
    output.Summary(status);
    return status;
}

// Writes --help or --version.
int Show(const char* text, Console& console) {
    console.Out(text);
    console.Flush();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    HoldStandardDescriptors();
    Options options;
    try {
        options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& error) {
        std::fprintf(stderr, "quellspur: %s\n%s", error.what(), kTryHelp);
        return 2;
    }
    InstallStopHandlers();
    Console console;
    if (options.help) return CheckedStatus(console, Show(kHelp, console), true);
    if (options.version)
        return CheckedStatus(console, Show("quellspur " QS_VERSION "\n", console), true);
    const int status = Run(options, console);
    std::lock_guard lock(console.mutex);
    return CheckedStatus(console, status, options.command == Command::Check);
}
