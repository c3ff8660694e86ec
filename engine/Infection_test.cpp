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

// Every path that this processor runs; each must give the same results.
std::vector<ScanPath> Paths() {
    std::vector<ScanPath> paths;
    for (const ScanPath path : {ScanPath::kPortable, ScanPath::kSse2, ScanPath::kAvx2})
        if (ProcessorHas(path)) paths.push_back(path);
    return paths;
}

// Feeds each chunk from an allocation of exactly its size, so that the address
// sanitizer sees a read past the end of any chunk.
bool FeedExact(InfectionScanner& scanner, std::string_view chunk) {
    const std::vector<char> exact(chunk.begin(), chunk.end());
    return scanner.Feed(std::string_view(exact.data(), exact.size()));
}

int ScoreInChunks(std::string_view bytes, const std::vector<std::size_t>& sizes,
                  ScanPath path = FastestScanPath()) {
    InfectionScanner scanner(path);
    std::size_t pos = 0;
    for (const std::size_t size : sizes) {
        const std::string_view chunk = bytes.substr(pos, size);
        pos += chunk.size();
        if (!FeedExact(scanner, chunk)) break;
    }
    if (pos < bytes.size()) FeedExact(scanner, bytes.substr(pos));
    return scanner.Score();
}

TEST(InfectionScore, CountsEachSignatureOnceBeforeTheFirstNul) {
    for (const auto& c : kCases) {
        EXPECT_EQ(InfectionScore(c.bytes), c.score) << c.bytes;
        EXPECT_EQ(InfectionScoreBySearch(c.bytes), c.score) << c.bytes;
        for (const ScanPath path : Paths())
            EXPECT_EQ(ScoreInChunks(c.bytes, {}, path), c.score)
                << ScanPathName(path) << " " << c.bytes;
    }
}

TEST(InfectionScanner, EverySplitPointGivesTheWholeScore) {
    for (const ScanPath path : Paths())
        for (const auto& c : kCases)
            for (std::size_t split = 0; split <= c.bytes.size(); ++split)
                EXPECT_EQ(ScoreInChunks(c.bytes, {split}, path), c.score)
                    << ScanPathName(path) << " " << c.bytes << " split " << split;
}

TEST(InfectionScanner, OneByteAtATime) {
    for (const ScanPath path : Paths())
        for (const auto& c : kCases)
            EXPECT_EQ(ScoreInChunks(c.bytes, std::vector<std::size_t>(c.bytes.size(), 1), path),
                      c.score)
                << ScanPathName(path) << " " << c.bytes;
}

TEST(InfectionScanner, SignatureStraddlingAVectorRoundAndAChunk) {
    // Placed across the 64-byte rounds of the vector pass and the end of a
    // 4096-byte chunk, at every offset.
    for (const ScanPath path : Paths()) {
        for (const std::string_view signature : {"KJ_start()", "ExeString", "Execute(ThisText)"}) {
            for (std::size_t at = 4096 - signature.size(); at <= 4096; ++at) {
                std::string bytes(8192, 'a');
                bytes.replace(at, signature.size(), signature);
                EXPECT_EQ(ScoreInChunks(bytes, {4096}, path), 1)
                    << ScanPathName(path) << " " << signature << " at " << at;
                EXPECT_EQ(ScoreInChunks(bytes, {}, path), 1)
                    << ScanPathName(path) << " " << signature << " at " << at;
            }
        }
    }
}

// Text to place a signature in: plain, or dense with near misses that pass the
// vector filter (a signature's first byte where its last byte is due), so that
// every block has candidates to verify. Neither can join a placed signature
// into a second one: no signature holds 'K' or 'E' after its first byte.
const std::string_view kFillers[] = {
    "a",
    "Execute(documentKJ_stop(a)ExeSavingExKJEx",
};

std::string Filled(std::string_view filler, std::size_t size) {
    std::string bytes;
    bytes.reserve(size + filler.size());
    while (bytes.size() < size) bytes += filler;
    bytes.resize(size);
    return bytes;
}

constexpr std::string_view kSignatures[] = {"KJ_start()", "ExeString", "Execute(ThisText)"};

// Every buffer size up to past two 64-byte rounds and the filter's reach
// beyond them, so that a signature lands on each side of every block edge and
// of each hand-over from wide steps to narrow ones and to single bytes.
constexpr std::size_t kLongest = 64 * 2 + 16 + 32;

TEST(InfectionPaths, SignatureAtEveryOffsetOfEveryBufferSize) {
    for (const ScanPath path : Paths())
        for (const std::string_view filler : kFillers)
            for (const std::string_view signature : kSignatures)
                for (std::size_t size = signature.size(); size <= kLongest; ++size) {
                    const std::string filled = Filled(filler, size);
                    for (std::size_t at = 0; at + signature.size() <= size; ++at) {
                        std::string bytes = filled;
                        bytes.replace(at, signature.size(), signature);
                        ASSERT_EQ(ScoreInChunks(bytes, {}, path), 1)
                            << ScanPathName(path) << " " << bytes << " at " << at;
                    }
                }
}

TEST(InfectionPaths, SignatureAcrossEveryChunkEdge) {
    // The first chunk ends inside the signature, or just before or after it,
    // at sizes around each block edge; the second chunk is long enough for
    // the wide steps.
    for (const ScanPath path : Paths())
        for (const std::string_view filler : kFillers)
            for (const std::string_view signature : kSignatures)
                for (const std::size_t first : {1,  15, 16, 17, 31, 32, 33, 47,  48,  63,
                                                64, 65, 79, 80, 81, 96, 97, 143, 144, 145})
                    for (std::size_t at = first > signature.size() ? first - signature.size() : 0;
                         at <= first; ++at) {
                        std::string bytes = Filled(filler, first + 200);
                        bytes.replace(at, signature.size(), signature);
                        ASSERT_EQ(ScoreInChunks(bytes, {first}, path), 1)
                            << ScanPathName(path) << " " << bytes << " first chunk " << first;
                        ASSERT_EQ(ScoreInChunks(bytes, {first, 1, 2, 3}, path), 1)
                            << ScanPathName(path) << " " << bytes << " first chunk " << first;
                    }
}

TEST(InfectionPaths, NulBeforeInsideOrAfterTheSignature) {
    // A signature counts only when it ends before the first NUL, wherever
    // the two fall in the blocks; the NUL also ends the pass for everything
    // after it.
    for (const ScanPath path : Paths())
        for (const std::string_view signature : kSignatures)
            for (const std::size_t at : {0, 5, 31, 47, 63, 70, 100})
                for (std::size_t nul = 0; nul < 140; ++nul) {
                    std::string bytes = Filled(kFillers[1], 140);
                    bytes.replace(at, signature.size(), signature);
                    bytes[nul] = '\0';
                    bytes += "KJ_start() ExeString Execute(ThisText)";
                    const int score = nul >= at + signature.size() ? 1 : 0;
                    ASSERT_EQ(ScoreInChunks(bytes, {}, path), score)
                        << ScanPathName(path) << " " << signature << " at " << at << " NUL " << nul;
                    ASSERT_EQ(ScoreInChunks(bytes, {nul}, path), score)
                        << ScanPathName(path) << " " << signature << " at " << at << " NUL " << nul;
                }
}

TEST(InfectionPaths, BeginningOfASignatureAtTheEndOfTheBuffer) {
    // The last bytes start a signature or pass the filter's first byte with
    // the rest beyond the end: nothing counts until the rest comes.
    for (const ScanPath path : Paths())
        for (const std::string_view signature : kSignatures)
            for (std::size_t size = 64; size <= 64 + 2 * signature.size(); ++size)
                for (std::size_t cut = 1; cut < signature.size(); ++cut) {
                    std::string bytes = Filled("x", size - cut);
                    bytes += signature.substr(0, cut);
                    ASSERT_EQ(ScoreInChunks(bytes, {}, path), 0)
                        << ScanPathName(path) << " " << bytes;
                    bytes += signature.substr(cut);
                    ASSERT_EQ(ScoreInChunks(bytes, {size}, path), 1)
                        << ScanPathName(path) << " " << bytes;
                }
}

TEST(InfectionPaths, FastestIsOneThisProcessorRuns) {
    EXPECT_TRUE(ProcessorHas(ScanPath::kPortable));
    EXPECT_TRUE(ProcessorHas(FastestScanPath()));
#if defined(__x86_64__)
    EXPECT_TRUE(ProcessorHas(ScanPath::kSse2));
    EXPECT_NE(FastestScanPath(), ScanPath::kPortable);
    if (!ProcessorHas(ScanPath::kAvx2)) GTEST_SKIP() << "no AVX2 here: its path is not tested";
    EXPECT_EQ(FastestScanPath(), ScanPath::kAvx2);
#endif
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
    for (const ScanPath path : Paths()) {
        for (const auto& c : cases) {
            InfectionScanner scanner(path);
            for (std::size_t i = 0; i < c.chunks.size(); ++i)
                EXPECT_EQ(FeedExact(scanner, c.chunks[i]), c.more[i])
                    << ScanPathName(path) << " " << c.chunks[0] << " chunk " << i;
            EXPECT_EQ(scanner.Score(), c.score) << ScanPathName(path) << " " << c.chunks[0];
        }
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
        for (const ScanPath path : Paths())
            ASSERT_EQ(ScoreInChunks(bytes, sizes, path), whole)
                << ScanPathName(path) << " " << bytes;
    }
}

}  // namespace
