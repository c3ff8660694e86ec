// quellspur: checks and cleans web pages and scripts of the Redlof.A virus on
// the command line, with the window's rules and byte-identical results.
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <thread>

#include "cli/Descriptors.h"
#include "cli/Disposal.h"
#include "cli/Handler.h"
#include "cli/Options.h"
#include "cli/Output.h"
#include "cli/Pipeline.h"
#include "cli/ProgressLine.h"
#include "cli/Walker.h"

namespace {

int ExitStatus(const Options& options, const Counts& totals) {
    if (totals.errors > 0) return 2;
    const bool changes = options.command == Command::Clean && !options.dryRun;
    return (changes ? totals.failed : totals.infected) > 0 ? 1 : 0;
}

int Run(const Options& options) {
    Console console;
    Output output(options, console);
    Progress progress;
    WalkRules rules;
    rules.skipSmall = options.skipSmall;

    std::unique_ptr<Disposal> disposal;
    if (options.command == Command::Clean && !options.dryRun) {
        if (options.quarantine.empty()) {
            disposal = MakeTrash();
        } else {
            struct stat st;
            try {
                disposal = MakeQuarantine(options.quarantine, st);
            } catch (const std::runtime_error& error) {
                std::fprintf(stderr, "quellspur: %s\n", error.what());
                return 2;
            }
            rules.hasExcluded = true;
            rules.excludedDevice = st.st_dev;
            rules.excludedInode = st.st_ino;
        }
    }

    const Handler handler(options, disposal.get(), progress);
    const int threadsWanted =
        options.jobs > 0 ? options.jobs
                         : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // The open-file limit, whatever it is, bounds the threads and the folders open.
    const DescriptorPlan plan = PlanDescriptors(threadsWanted);
    rules.openFolders = plan.folders;
    {
        const ProgressLine line(progress, console);
        Pipeline pipeline(
            plan.threads,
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
    return Run(options);
}
