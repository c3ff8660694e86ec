// The infection score of a file's bytes.
#include "engine/Infection.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

struct ScoreCase {
    std::string bytes;
    int score;
};

TEST(InfectionScore, CountsEachSignatureOnce) {
    const ScoreCase cases[] = {
        {"", 0},
        {"<html><body>clean</body></html>\r\n", 0},
        {"ExeString ExeString\r\nExeString\r\n", 1},
        {"KJ_start()", 1},
        {"x = 1: Execute(ThisText)", 1},
        {"kj_start() EXESTRING execute(thistext)", 0},
        {"Execute(ThisText)\nline\rKJ_start()\r\nExeString", 3},
        {"ExeString KJ_start()", 2},
        {"KJ_st\r\nart() Exe\nString Execute(This\rText)", 0},
        {"ExeString\0KJ_start() Execute(ThisText)"s, 1},
        {"\0ExeString"s, 0},
        {"KJ_start()\0"s, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(InfectionScore(c.bytes), c.score) << c.bytes;
}

}  // namespace
