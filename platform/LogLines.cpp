// The activity log's lines and what changed in them.
#include "platform/LogLines.h"

#include <algorithm>

void LogLines::Add(const std::string& line) {
    lines_.push_back(line);
    Changed(Count() - 1);
}

void LogLines::ReplaceLast(const std::string& line) {
    if (lines_.empty()) {
        Add(line);
        return;
    }
    lines_.back() = line;
    Changed(Count() - 1);
}

void LogLines::InsertBeforeLast(const std::string& line) {
    // This points at the last line, or at end() on an empty log, so the line is appended there.
    const auto at = lines_.empty() ? lines_.end() : lines_.end() - 1;
    // Every line from the insert point onward moves down one, so all of them are marked as
    // changed.
    Changed(static_cast<int>(at - lines_.begin()));
    lines_.insert(at, line);
}

void LogLines::Clear() {
    lines_.clear();
    Changed(0);
}

const std::string& LogLines::At(int index) const {
    // The empty string is static, so the reference returned for an index out of range stays valid.
    static const std::string kNone;
    return index >= 0 && index < Count() ? lines_[static_cast<size_t>(index)] : kNone;
}

int LogLines::TakeFirstChanged() {
    const int first = std::min(firstChanged_, Count());
    // Count() means nothing has changed until the next Changed. For example, with three lines a
    // take gives 3, and ReplaceLast then makes the next take 2.
    firstChanged_ = Count();
    return first;
}

void LogLines::Changed(int index) { firstChanged_ = std::min(firstChanged_, index); }
