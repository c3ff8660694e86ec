// The byte test against memchr over the same 256 MB of page text in memory:
// the one-pass scanner (whole and in 64 KB chunks, as files are read) and the
// three plain searches it replaced, each as a share of memchr's bandwidth.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "bench/CorpusText.h"
#include "engine/Infection.h"
#include "engine/InfectionReference.h"

namespace {

constexpr std::size_t kBytes = std::size_t{256} << 20;
constexpr std::size_t kChunk = std::size_t{64} << 10;

// The best of a few runs, in seconds: the least disturbed by other work.
double Best(const std::function<int()>& run) {
    double best = 1e9;
    volatile int sink = 0;
    for (int i = 0; i < 7; ++i) {
        const auto start = std::chrono::steady_clock::now();
        sink = sink + run();
        best = std::min(
            best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

}  // namespace

int main() {
    CorpusRandom random(1);
    const PageText text(random);
    std::string bytes;
    bytes.reserve(kBytes);
    while (bytes.size() < kBytes) {
        if (random.Percent(1)) bytes += text.LongLine(random);
        text.AppendPage(random, 4096, bytes);
    }
    bytes.resize(kBytes);
    const std::string_view view(bytes);

    const double memchrTime = Best([&] { return std::memchr(bytes.data(), 0, kBytes) ? 1 : 0; });
    const double wholeTime = Best([&] { return InfectionScore(view); });
    const double chunkTime = Best([&] {
        InfectionScanner scanner;
        for (std::size_t pos = 0; pos < kBytes && scanner.Feed(view.substr(pos, kChunk));)
            pos += kChunk;
        return scanner.Score();
    });
    const double searchTime = Best([&] { return InfectionScoreBySearch(view); });

    const auto row = [&](const char* name, double seconds) {
        std::printf("%-36s %6.2f GB/s  %.2f of memchr\n", name, kBytes / seconds / 1e9,
                    memchrTime / seconds);
    };
    std::printf("byte test over %zu MB of page text in memory (best of 7)\n", kBytes >> 20);
    row("memchr for NUL", memchrTime);
    row("before: three searches", searchTime);
    row("after: one-pass scanner, whole", wholeTime);
    row("after: one-pass scanner, 64 KB chunks", chunkTime);
    std::printf("ratio_scanner_vs_memchr=%.3f ratio_before_vs_memchr=%.3f\n",
                memchrTime / chunkTime, memchrTime / searchTime);
    return 0;
}
