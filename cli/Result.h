// What handling one job gave: its output lines and what it adds to the counts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/Verdict.h"

struct Counts {
    long long targets = 0;
    long long infected = 0;
    long long removed = 0;
    long long deleted = 0;
    long long failed = 0;
    long long restored = 0;
    long long errors = 0;

    Counts& operator+=(const Counts& other) {
        targets += other.targets;
        infected += other.infected;
        removed += other.removed;
        deleted += other.deleted;
        failed += other.failed;
        restored += other.restored;
        errors += other.errors;
        return *this;
    }
};

struct OutputLine {
    std::string path;
    int score = -1;                      // -1: not scored (a desktop.ini beside a template)
    std::optional<FileVerdict> verdict;  // none for an error
    std::string reason;                  // why it failed or the error, for the user
    bool always = true;                  // false: shown only with -v (clean files)
    std::string member = {};  // a member of the archive at `path`, shown as PATH!/MEMBER; or empty

    std::string Shown() const { return member.empty() ? path : path + "!/" + member; }
};

struct Result {
    std::vector<OutputLine> lines;
    Counts counts;
};
