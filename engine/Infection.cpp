// The infection score: which of the three signatures occur in a file's text.
#include "engine/Infection.h"

namespace {

constexpr std::string_view kSignatures[] = {"KJ_start()", "ExeString", "Execute(ThisText)"};

}  // namespace

int InfectionScore(std::string_view fileBytes) {
    // The text ends at the first NUL. No signature holds CR, LF or NUL, so a
    // search of the raw bytes finds what a search of the joined lines finds.
    const std::string_view text = fileBytes.substr(0, fileBytes.find('\0'));
    int score = 0;
    for (const auto signature : kSignatures)
        if (text.find(signature) != std::string_view::npos) ++score;
    return score;
}
