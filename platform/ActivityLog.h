// The activity log as the commands see it: the lines of the main window's log
// list. Commands write through this interface so that their logic can run and
// be tested without a window.
#pragma once

#include <string>

class ActivityLog {
  public:
    virtual ~ActivityLog() = default;
    virtual void Add(const std::string& line) = 0;
    // Repaints the log at once, so a just appended line shows while a command works on.
    virtual void Update() = 0;
    virtual void ReplaceLast(const std::string& line) = 0;
    virtual void InsertBeforeLast(const std::string& line) = 0;
    virtual void Clear() = 0;
    virtual int Count() const = 0;
    virtual std::string Line(int index) const = 0;
};

// A log line written before its outcome is known: the text followed by " -> ",
// completed by replacing the last line with the same text and the outcome.
class PendingLine {
  public:
    PendingLine(ActivityLog& log, std::string text) : log_(log), text_(std::move(text) + " -> ") {
        log_.Add(text_);
        log_.Update();
    }
    void Complete(const std::string& outcome) { log_.ReplaceLast(text_ + outcome); }

  private:
    ActivityLog& log_;
    std::string text_;
};

// The log's text form: every line followed by CR LF; an empty log gives "".
std::string LogText(const ActivityLog& log);
