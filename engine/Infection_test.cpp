// The infection score of a file's bytes, whole and fed in chunks.
#include "engine/Infection.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/InfectionReference.h"

namespace {

using namespace std::literals;

struct ScoreCase {
    std::string bytes;
    int score;
};

const ScoreCase kCases[] = {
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
    {"KJ_start(\0)"s, 0},
    {"Execute(ThisTextExecute(ThisText) KKJ_start() EExeStrin", 2},
    {"ExeStrinExecute(ThisTex) KJ_startKJ_start()", 1},
    {std::string(100, 'E') + "xeString" + std::string(70, 'K') + "J_start()", 2},
    {std::string(200, 'x') + "Execute(ThisText)" + std::string(50, 'y') + "\0ExeString"s, 1},
};

int ScoreInChunks(std::string_view bytes, const std::vector<std::size_t>& sizes) {
    InfectionScanner scanner;
    std::size_t pos = 0;
    for (const std::size_t size : sizes) {
        const std::string_view chunk = bytes.substr(pos, size);
        pos += chunk.size();
        if (!scanner.Feed(chunk)) break;
    }
    if (pos < bytes.size()) scanner.Feed(bytes.substr(pos));
    return scanner.Score();
}

TEST(InfectionScore, CountsEachSignatureOnceBeforeTheFirstNul) {
    for (const auto& c : kCases) {
        EXPECT_EQ(InfectionScore(c.bytes), c.score) << c.bytes;
        EXPECT_EQ(InfectionScoreBySearch(c.bytes), c.score) << c.bytes;
    }
}

TEST(InfectionScanner, EverySplitPointGivesTheWholeScore) {
    for (const auto& c : kCases)
        for (std::size_t split = 0; split <= c.bytes.size(); ++split)
            EXPECT_EQ(ScoreInChunks(c.bytes, {split}), c.score) << c.bytes << " split " << split;
}

TEST(InfectionScanner, OneByteAtATime) {
    for (const auto& c : kCases)
        EXPECT_EQ(ScoreInChunks(c.bytes, std::vector<std::size_t>(c.bytes.size(), 1)), c.score)
            << c.bytes;
}

TEST(InfectionScanner, SignatureStraddlingAVectorRoundAndAChunk) {
    // Placed across the 64-byte rounds of the vector pass and the end of a
    // 4096-byte chunk, at every offset.
    for (const std::string_view signature : {"KJ_start()", "ExeString", "Execute(ThisText)"}) {
        for (std::size_t at = 4096 - signature.size(); at <= 4096; ++at) {
            std::string bytes(8192, 'a');
            bytes.replace(at, signature.size(), signature);
            EXPECT_EQ(ScoreInChunks(bytes, {4096}), 1) << signature << " at " << at;
            EXPECT_EQ(InfectionScore(bytes), 1) << signature << " at " << at;
        }
    }
}

TEST(InfectionScanner, FeedTellsWhenTheScoreIsFinal) {
    struct FeedCase {
        std::vector<std::string> chunks;
        std::vector<bool> more;
        int score;
    };
    const FeedCase cases[] = {
        {{"ExeString", "KJ_st", "art()"}, {true, true, true}, 2},
        {{"ExeString", "\0KJ_start()"s, "Execute(ThisText)"}, {true, false, false}, 1},
        {{"KJ_start() Execute(This", "Text) ExeStr", "ing", "more"}, {true, true, false, false}, 3},
        {{"", "abc\0"s, "KJ_start()"}, {true, false, false}, 0},
    };
    for (const auto& c : cases) {
        InfectionScanner scanner;
        for (std::size_t i = 0; i < c.chunks.size(); ++i)
            EXPECT_EQ(scanner.Feed(c.chunks[i]), c.more[i]) << c.chunks[0] << " chunk " << i;
        EXPECT_EQ(scanner.Score(), c.score) << c.chunks[0];
    }
}

TEST(InfectionScanner, RandomChunkingsAgreeWithTheWholeBuffer) {
    std::mt19937 random(20261215);
    const std::string_view pieces[] = {
        "KJ_start()", "ExeString", "Execute(ThisText)", "KJ_st", "Exe", "Execute(", "E", "K",
        "x",          "\r\n",      "<p>text</p>",       "\0"sv};
    for (int round = 0; round < 2000; ++round) {
        std::string bytes;
        const int count = std::uniform_int_distribution<int>(0, 40)(random);
        for (int i = 0; i < count; ++i) {
            if (random() % 4 == 0) bytes.append(random() % 200, 'a');
            const auto& piece = pieces[random() % std::size(pieces)];
            if (piece[0] == '\0' && random() % 3 != 0) continue;  // fewer NULs: more to find
            bytes += piece;
        }
        std::vector<std::size_t> sizes;
        for (std::size_t total = 0; total < bytes.size();) {
            sizes.push_back(std::uniform_int_distribution<std::size_t>(0, 80)(random));
            total += sizes.back();
        }
        const int whole = InfectionScoreBySearch(bytes);
        ASSERT_EQ(InfectionScore(bytes), whole) << bytes;
        ASSERT_EQ(ScoreInChunks(bytes, sizes), whole) << bytes;
    }
}

}  // namespace
