// Drawing the progress line from its own thread.
#include "cli/ProgressLine.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "cli/Escape.h"

namespace {

// Asks the terminal behind standard error for its columns; 80 when the ioctl fails, as it does
// when standard error is not a terminal, or when it reports zero columns.
int TerminalWidth() {
    winsize size{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

// Cuts the text to `width` terminal columns without splitting a character. A
// character of three or more UTF-8 bytes counts two columns, as the wide
// Japanese ones take, so that the line never wraps.
std::string Cut(const std::string& text, int width) {
    int columns = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Continuation bytes (10xxxxxx) add nothing, so a cut falls only before a lead byte. With
        // width 3, "aあb" counts a as 1, あ (lead byte 0xE3) as 3 and b as 4, so "aあ" is returned.
        // Two-byte characters count one column.
        if ((byte & 0xC0) == 0x80) continue;
        columns += byte >= 0xE0 ? 2 : 1;
        if (columns > width) return text.substr(0, i);
    }
    return text;
}

}  // namespace

std::string ProgressLine::Text(uint64_t seen, uint64_t targets, uint64_t infected,
                               double mbPerSecond, const std::string& folder, int width) {
    char counts[160];
    std::snprintf(counts, sizeof counts, "%llu seen, %llu targets, %llu infected, %.1f MB/s, ",
                  static_cast<unsigned long long>(seen), static_cast<unsigned long long>(targets),
                  static_cast<unsigned long long>(infected), mbPerSecond);
    const std::string text = counts + TerminalText(folder);
    // One column short of the width, so the text never fills the last column of the line.
    return width > 0 ? Cut(text, width - 1) : text;
}

bool ProgressLine::Wanted(bool asked) {
    const char* term = std::getenv("TERM");
    return asked && isatty(STDERR_FILENO) && term && *term && std::string_view(term) != "dumb";
}

ProgressLine::ProgressLine(const Progress& progress, Console& console, bool shown)
    : progress_(progress), console_(console) {
    // The thread starts in the body, after every member that Run uses has been built.
    if (shown) thread_ = std::thread([this] { Run(); });
}

ProgressLine::~ProgressLine() {
    {
        // Set under the mutex, so Run cannot miss the flag between testing it and going to sleep.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    // Joined before clearing, so no redraw can follow the clear.
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(console_.mutex);
    console_.ClearProgress();
}

void ProgressLine::Run() {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    std::unique_lock lock(mutex_);
    // The wait ends at once when stopping_ is set; otherwise after 100 ms a frame is drawn, so ten
    // frames a second at most.
    while (!stop_.wait_for(lock, std::chrono::milliseconds(100), [&] { return stopping_; })) {
        // The speed is averaged over the whole run: 50,000,000 bytes after 10 s shows 5.0 MB/s. A
        // zero elapsed time shows 0.0.
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const double mb = static_cast<double>(progress_.bytesRead.load()) / 1e6;
        const std::string text =
            Text(progress_.entriesSeen.load(), progress_.targets.load(), progress_.infected.load(),
                 seconds > 0 ? mb / seconds : 0.0, progress_.Folder(), TerminalWidth());
        // Held while the line is drawn, so it never interleaves with result lines written through
        // the console.
        std::lock_guard output(console_.mutex);
        console_.ShowProgress(text);
    }
}
