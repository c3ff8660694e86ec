// When screen changes that are held back are shown: at once when the last
// showing is at least an interval old, otherwise when it becomes so. Changes
// then reach the screen at most once per interval and never later than one
// interval after the previous showing. Times are milliseconds of a steady clock.
#pragma once

#include <cstdint>

class PaintPace {
  public:
    explicit PaintPace(unsigned interval) : interval_(interval) {}

    unsigned Interval() const { return interval_; }
    void SetInterval(unsigned interval) { interval_ = interval; }
    // Whether a change made at `now` is to be shown at once.
    bool Due(std::uint64_t now) const { return !shown_ || now - lastShown_ >= interval_; }
    // How long after `now` a held change is to be shown; at least 1.
    unsigned Wait(std::uint64_t now) const {
        if (Due(now)) return 1;
        const auto left = static_cast<unsigned>(interval_ - (now - lastShown_));
        return left > 0 ? left : 1;
    }
    void Shown(std::uint64_t now) {
        lastShown_ = now;
        shown_ = true;
    }

  private:
    unsigned interval_;
    std::uint64_t lastShown_ = 0;
    bool shown_ = false;
};
