// The infection score in its plainest form, three whole-text searches: the
// yardstick that the one-pass scanner is tested and measured against.
#pragma once

#include <string_view>

inline int InfectionScoreBySearch(std::string_view fileBytes) {
    const std::string_view text = fileBytes.substr(0, fileBytes.find('\0'));
    int score = 0;
    for (const std::string_view signature : {"KJ_start()", "ExeString", "Execute(ThisText)"})
        if (text.find(signature) != std::string_view::npos) ++score;
    return score;
}
