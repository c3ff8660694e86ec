// The progress line on a terminal: files seen, targets, infected, read speed
// and the folder being walked, redrawn at most ten times a second.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "cli/Console.h"
#include "cli/Progress.h"

class ProgressLine {
  public:
    // Starts drawing when `shown`; otherwise does nothing.
    ProgressLine(const Progress& progress, Console& console, bool shown);
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;
    // Stops and removes the line.
    ~ProgressLine();

    // Whether a progress line is drawn when `asked`: only on a terminal
    // that understands the escape code that erases the line, so not on a
    // dumb one nor where TERM is unset (an editor's shell, a CI log).
    static bool Wanted(bool asked);

    // The text for the counts; `width` columns at most when positive.
    static std::string Text(uint64_t seen, uint64_t targets, uint64_t infected, double mbPerSecond,
                            const std::string& folder, int width);

  private:
    void Run();

    const Progress& progress_;
    Console& console_;
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    std::thread thread_;
};
