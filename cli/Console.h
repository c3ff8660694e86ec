// Standard output and error, shared by the result lines and the progress
// line, which must not cut into each other. Every write is checked: the
// first failure on a stream is kept, the stream is not written again, and
// the run is asked to stop, since further lines would be lost as well.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

class Console {
  public:
    std::mutex mutex;

    // With the mutex held: text for standard output, which reaches it at
    // the next Flush or before the next text on standard error, so that a
    // log that takes both keeps the lines in order.
    void Out(std::string_view text) { pending_ += text; }
    // With the mutex held: writes what waits for standard output.
    void Flush();
    // With the mutex held: writes the text on standard error at once.
    void Err(std::string_view text);

    // With the mutex held: removes the progress line before other text.
    void ClearProgress();
    // With the mutex held: shows the progress text in place of the last one.
    void ShowProgress(std::string_view text);

    // The errno of the first failed write on each stream; 0 when none failed.
    int OutError() const { return outError_; }
    int ErrError() const { return errError_; }

  private:
    void Write(int fd, std::string_view text, int& error);

    std::string pending_;
    int outError_ = 0;
    int errError_ = 0;
    bool progressShown_ = false;
};
