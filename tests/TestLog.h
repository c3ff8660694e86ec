// An activity log held in memory, for testing commands without a window.
#pragma once

#include <map>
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
    void InsertBeforeLast(const std::string& line) override { lines.insert(lines.end() - 1, line); }
    void Clear() override { lines.clear(); }
    int Count() const override { return static_cast<int>(lines.size()); }
    std::string Line(int index) const override { return lines.at(static_cast<size_t>(index)); }
};

// The outcome of each log line by the line's text before " -> ".
inline std::map<std::string, std::string> OutcomesByPath(const std::vector<std::string>& lines) {
    std::map<std::string, std::string> outcomes;
    for (const auto& line : lines) {
        const size_t at = line.find(" -> ");
        if (at != std::string::npos) outcomes[line.substr(0, at)] = line.substr(at + 4);
    }
    return outcomes;
}
