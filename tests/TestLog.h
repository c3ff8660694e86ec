// An activity log held in memory, for testing commands without a window.
#pragma once

#include <string>
#include <vector>

#include "platform/ActivityLog.h"

class TestLog : public ActivityLog {
public:
    std::vector<std::string> lines;
    int updates = 0;

    void Add(const std::string& line) override { lines.push_back(line); }
    void Update() override { ++updates; }
    void ReplaceLast(const std::string& line) override { lines.back() = line; }
    void InsertBeforeLast(const std::string& line) override {
        lines.insert(lines.end() - 1, line);
    }
    void Clear() override { lines.clear(); }
    int Count() const override { return static_cast<int>(lines.size()); }
    std::string Line(int index) const override { return lines.at(static_cast<size_t>(index)); }
};
