// Standard output and error shared by the result lines and the progress line,
// which must not cut into each other.
#pragma once

#include <cstdio>
#include <mutex>
#include <string_view>

class Console {
  public:
    std::mutex mutex;

    // With the mutex held: removes the progress line before other text.
    void ClearProgress() {
        if (!progressShown_) return;
        std::fputs("\r\033[K", stderr);
        progressShown_ = false;
    }
    // With the mutex held: shows the progress text in place of the last one.
    void ShowProgress(std::string_view text) {
        std::fprintf(stderr, "\r\033[K%.*s", static_cast<int>(text.size()), text.data());
        std::fflush(stderr);
        progressShown_ = true;
    }

  private:
    bool progressShown_ = false;
};
