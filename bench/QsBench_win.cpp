// The Windows side of the benchmark, run under Wine in the test prefix:
//
//   qs-bench floor FOLDER    the plain pass over the folder
//   qs-bench check PATH      the real window's check of a folder or file dropped on it
//   qs-bench remove FOLDER   the real window's disk removal of the folder
//
// Prints one line of key=value pairs: seconds, targets, infected, the log
// lines written, whether the end line appeared, and the process's peak
// working set in MB. The last field, status=, is the window's final status
// text in the ANSI code page.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "bench/Clock_win.h"
#include "bench/FloorPass_win.h"
#include "bench/WindowDriver_win.h"
#include "platform/Controls_win.h"
#include "platform/WidePath_win.h"

namespace {

double PeakMegabytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return static_cast<double>(counters.PeakWorkingSetSize) / (1 << 20);
}

int Floor(const std::string& folder) {
    const double start = SecondsNow();
    const FloorResult result = FloorPass(WideFromAnsi(folder));
    const double seconds = SecondsNow() - start;
    std::printf("mode=floor seconds=%.3f targets=%ld infected=%zu peak_mb=%.1f\n", seconds,
                result.targets, result.infected.size(), PeakMegabytes());
    return 0;
}

int Window(bool remove, const std::string& path) {
    Application.Initialize();
    TForm1 form;
    form.Show();
    Application.ProcessMessages();
    const CommandRun run = remove ? RemoveFromFolder(form, path) : DropOnWindow(form, path);
    long infected = 0;
    for (const auto& line : run.lines)
        infected += line.ends_with(" -> 感染") || line.ends_with(" -> 駆除") ||
                    line.ends_with(" -> 削除") || line.ends_with(" -> 失敗");
    // The start and end lines are not file lines.
    const auto fileLines = run.lines.size() >= 2 ? run.lines.size() - 2 : 0;
    std::printf(
        "mode=%s seconds=%.3f targets=%zu infected=%ld lines=%zu ended=%d peak_mb=%.1f "
        "status=%s\n",
        remove ? "remove" : "check", run.seconds, fileLines, infected, run.lines.size(),
        run.ended ? 1 : 0, PeakMegabytes(), run.status.c_str());
    return run.ended ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc == 3 ? argv[1] : "";
    if (mode == "floor") return Floor(argv[2]);
    if (mode == "check" || mode == "remove") return Window(mode == "remove", argv[2]);
    std::fprintf(stderr, "usage: qs-bench floor FOLDER | check PATH | remove FOLDER\n");
    return 2;
}
