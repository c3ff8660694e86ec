// The activity log's lines as the program holds them. A view shows them by
// being told how many there are and which changed since it last looked, and
// asks for the text of each line it draws; nothing is copied into a control.
#pragma once

#include <string>
#include <vector>

#include "platform/ActivityLog.h"

class LogLines final : public ActivityLog {
  public:
    void Add(const std::string& line) override;
    // Only a view can repaint; the lines themselves are already current.
    void Update() override {}
    // On an empty log the line becomes the only one.
    void ReplaceLast(const std::string& line) override;
    // On an empty log the line becomes the only one.
    void InsertBeforeLast(const std::string& line) override;
    void Clear() override;
    int Count() const override { return static_cast<int>(lines_.size()); }
    // An index outside the log gives "".
    std::string Line(int index) const override { return At(index); }

    // The stored line, valid until the next change; "" outside the log.
    const std::string& At(int index) const;
    // Where the lines may first differ from those of the last call: every
    // line from this index on is to be drawn anew; Count() when none is. A
    // view compares the count itself, since a shorter log has nothing to draw.
    int TakeFirstChanged();

  private:
    void Changed(int index);

    std::vector<std::string> lines_;
    int firstChanged_ = 0;
};
