// quellspur: checks and cleans web pages and scripts of the Redlof.A virus on
// the command line, with the window's rules and byte-identical results.
#include <sys/resource.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

#include "cli/Disposal.h"
#include "cli/Handler.h"
#include "cli/Options.h"
#include "cli/Output.h"
#include "cli/Pipeline.h"
#include "cli/Places.h"
#include "cli/ProgressLine.h"
#include "cli/Restore.h"
#include "cli/Store.h"
#include "cli/StoreRun.h"
#include "cli/Walker.h"

namespace {

// Every open folder on the walk's way down holds a descriptor, and so does
// each job waiting in the pipeline.
void RaiseOpenFileLimit() {
    rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

int ExitStatus(const Options& options, const Counts& totals) {
    if (totals.errors > 0) return 2;
    if (options.command == Command::Restore) return totals.failed > 0 ? 1 : 0;
    const bool changes = options.command == Command::Clean && !options.dryRun;
    return (changes ? totals.failed : totals.infected) > 0 ? 1 : 0;
}

int Restore(const Options& options) {
    Console console;
    Output output(options, console);
    if (!RestoreRun(options, output)) return 2;
    const int status = ExitStatus(options, output.Totals());
    output.Summary(status);
    return status;
}

// The store of a clean, when it keeps anything there: the originals of the
// pages unless they stay beside them or are not kept, and the files that
// leave the tree unless they go to the trash. Never inside a tree walked.
std::optional<StoreRoot> OpenStore(const Options& options) {
    const bool keepsPages = !options.noBackup && !options.backupBeside;
    if (options.command != Command::Clean || options.dryRun || (!keepsPages && options.trash))
        return std::nullopt;
    const std::string path = options.store.empty() ? DefaultStorePath() : options.store;
    if (IsInsideAny(path, options.paths))
        throw StoreError("the store " + path +
                         " is inside a tree to be cleaned; choose another with --store");
    return StoreRoot::Open(path, true);
}

int Run(const Options& options) {
    Console console;
    Output output(options, console);
    Progress progress;
    WalkRules rules;
    rules.skipSmall = options.skipSmall;

    std::optional<StoreRoot> store;
    try {
        store = OpenStore(options);
    } catch (const StoreError& error) {
        std::fprintf(stderr, "quellspur: %s\n", error.what());
        return 2;
    }
    std::unique_ptr<StoreRun> run;
    if (store) {
        run = std::make_unique<StoreRun>(*store);
        // The store's folder is never walked, wherever it is mounted.
        rules.hasExcluded = true;
        rules.excludedDevice = store->Stat().st_dev;
        rules.excludedInode = store->Stat().st_ino;
    }
    NoBackup noBackup;
    BesideBackup beside;
    Backup* backup = options.noBackup       ? static_cast<Backup*>(&noBackup)
                     : options.backupBeside ? static_cast<Backup*>(&beside)
                                            : run.get();
    std::unique_ptr<Disposal> trash;
    if (options.trash && options.command == Command::Clean && !options.dryRun)
        trash = MakeTrash(options.paths);
    Disposal* disposal = trash ? trash.get() : static_cast<Disposal*>(run.get());
    if (!backup) backup = &noBackup;  // a dry run keeps nothing

    const Handler handler(options, backup, disposal, progress);
    const int threads = options.jobs > 0
                            ? options.jobs
                            : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    {
        const ProgressLine line(progress, console);
        Pipeline pipeline(
            threads,
            [&](const Job& job, std::span<char> buffer) { return handler.Handle(job, buffer); },
            [&](Result&& result) { output.Write(std::move(result)); });
        Walk(options.paths, rules, progress, [&](Job job) { pipeline.Push(std::move(job)); });
        pipeline.Finish();
    }
    const int status = ExitStatus(options, output.Totals());
    output.Summary(status);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& error) {
        std::fprintf(stderr, "quellspur: %s\n%s", error.what(), kUsage);
        return 2;
    }
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    RaiseOpenFileLimit();
    return options.command == Command::Restore ? Restore(options) : Run(options);
}
