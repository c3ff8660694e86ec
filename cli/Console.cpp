// Writing to standard output and error with write(2), every result checked.
#include "cli/Console.h"

#include <unistd.h>

#include <cerrno>

#include "cli/Stop.h"

// Loops because write(2) may take only part of the text. A zero return counts as EIO, so the loop
// cannot spin. Once `error` is set, every later call on that stream writes nothing.
void Console::Write(int fd, std::string_view text, int& error) {
    while (!text.empty() && error == 0) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            error = written < 0 ? errno : EIO;
            RequestStop();
            return;
        }
        text.remove_prefix(static_cast<size_t>(written));
    }
}

void Console::Flush() {
    // The buffer is cleared even when the write failed, so lost output is dropped rather than
    // retried.
    Write(STDOUT_FILENO, pending_, outError_);
    pending_.clear();
}

void Console::Err(std::string_view text) {
    Flush();
    Write(STDERR_FILENO, text, errError_);
}

void Console::ClearProgress() {
    if (!progressShown_) return;
    // Carriage return, then erase to the end of the line, so the next text starts on an empty
    // line.
    Err("\r\033[K");
    progressShown_ = false;
}

void Console::ShowProgress(std::string_view text) {
    Err("\r\033[K" + std::string(text));
    progressShown_ = true;
}
