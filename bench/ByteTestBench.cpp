// The byte test against memchr over the same 256 MB of text in memory: plain
// page text, and page text rich in near misses (words that begin as a
// signature does: "Ex...", "Execute", "KJ"). Measured: the one-pass scanner by
// each path the processor has, fed 64 KB chunks as files are read (the
// fastest path also whole), and the three plain searches, each as a share of
// memchr's bandwidth in the same round; medians of 7 interleaved rounds.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/CorpusText.h"
#include "engine/Infection.h"
#include "engine/InfectionReference.h"

namespace {

constexpr std::size_t kBytes = std::size_t{256} << 20;
constexpr std::size_t kChunk = std::size_t{64} << 10;
constexpr int kRounds = 7;

// Words of scripts and English pages that start as a signature does; one of
// them ("Execute(document)") also ends where "Execute(ThisText)" ends.
constexpr std::string_view kNearMisses[] = {"Example",
                                            "Execute",
                                            "Expires",
                                            "Export",
                                            "Exchange",
                                            "Extra",
                                            "Exit",
                                            "Excel",
                                            "Express",
                                            "Ex",
                                            "Exe",
                                            "ExeStr",
                                            "Explorer",
                                            "Exception",
                                            "Expand",
                                            "ExecuteGlobal",
                                            "KJ",
                                            "KJV",
                                            "KJ_",
                                            "KJ_stop()",
                                            "KJ_start",
                                            "Execute(code)",
                                            "Execute(strCode)",
                                            "Execute(sCmd)",
                                            "Execute(document)",
                                            "Execute(ThisTex)",
                                            "Execute(ThisText"};

std::string PlainText(CorpusRandom& random, const PageText& text) {
    std::string bytes;
    bytes.reserve(kBytes + (std::size_t{1} << 20));
    while (bytes.size() < kBytes) {
        if (random.Percent(1)) bytes += text.LongLine(random);
        text.AppendPage(random, 4096, bytes);
    }
    bytes.resize(kBytes);
    return bytes;
}

// The plain text with a near miss after one space in ten.
std::string NearMissText(CorpusRandom& random, std::string_view plain) {
    std::string bytes;
    bytes.reserve(kBytes + (std::size_t{1} << 20));
    for (const char c : plain) {
        bytes += c;
        if (c == ' ' && random.Percent(10)) {
            bytes += kNearMisses[random.Below(std::size(kNearMisses))];
            bytes += ' ';
        }
        if (bytes.size() >= kBytes) break;
    }
    bytes.resize(kBytes);
    return bytes;
}

// How many bytes in a thousand begin "Ex" or "KJ".
double NearMissesPerKb(std::string_view bytes) {
    std::size_t count = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
        if ((bytes[i] == 'E' && bytes[i + 1] == 'x') || (bytes[i] == 'K' && bytes[i + 1] == 'J'))
            ++count;
    return 1000.0 * static_cast<double>(count) / static_cast<double>(bytes.size());
}

struct Measure {
    std::string name;
    std::function<int(std::string_view)> run;
};

std::vector<Measure> Measures() {
    std::vector<Measure> measures;
    measures.push_back({"memchr for NUL", [](std::string_view bytes) {
                            return std::memchr(bytes.data(), 0, bytes.size()) ? 1 : 0;
                        }});
    measures.push_back({"three plain searches", InfectionScoreBySearch});
    for (const ScanPath path : {ScanPath::kPortable, ScanPath::kSse2, ScanPath::kAvx2}) {
        if (!ProcessorHas(path)) continue;
        measures.push_back({std::string("scanner, ") + ScanPathName(path) + ", 64 KB chunks",
                            [path](std::string_view bytes) {
                                InfectionScanner scanner(path);
                                for (std::size_t pos = 0;
                                     pos < bytes.size() && scanner.Feed(bytes.substr(pos, kChunk));)
                                    pos += kChunk;
                                return scanner.Score();
                            }});
    }
    measures.push_back(
        {std::string("scanner, ") + ScanPathName(FastestScanPath()) + ", whole", InfectionScore});
    return measures;
}

// The processor time of this thread: on a shared machine, the time that other
// processes take from it does not count, the time it waits for memory does.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Prints one row per measure; returns each measure's median share of memchr.
std::vector<double> Run(const char* title, std::string_view bytes,
                        const std::vector<Measure>& measures) {
    std::vector<std::vector<double>> seconds(measures.size());
    volatile int sink = 0;
    for (int round = 0; round < kRounds; ++round) {
        for (std::size_t m = 0; m < measures.size(); ++m) {
            const double start = ThreadSeconds();
            sink = sink + measures[m].run(bytes);
            seconds[m].push_back(ThreadSeconds() - start);
        }
    }
    std::printf("%s: %zu MB, %.1f \"Ex\" or \"KJ\" per 1000 bytes\n", title, bytes.size() >> 20,
                NearMissesPerKb(bytes));
    std::vector<double> shares;
    for (std::size_t m = 0; m < measures.size(); ++m) {
        std::vector<double> ratios;
        for (int round = 0; round < kRounds; ++round)
            ratios.push_back(seconds[0][round] / seconds[m][round]);
        shares.push_back(Median(ratios));
        std::printf("  %-34s %6.2f GB/s  %.2f of memchr\n", measures[m].name.c_str(),
                    static_cast<double>(bytes.size()) / Median(seconds[m]) / 1e9, shares.back());
    }
    return shares;
}

}  // namespace

int main() {
    CorpusRandom random(1);
    const PageText text(random);
    const std::string plain = PlainText(random, text);
    const std::string nearMiss = NearMissText(random, plain);
    if (InfectionScoreBySearch(plain) != 0 || InfectionScoreBySearch(nearMiss) != 0) {
        std::fprintf(stderr, "byte-test-bench: the texts hold a signature\n");
        return 1;
    }

    const std::vector<Measure> measures = Measures();
    std::printf("byte test against memchr, medians of %d interleaved rounds\n", kRounds);
    const std::vector<double> plainShares = Run("plain page text", plain, measures);
    const std::vector<double> nearShares = Run("page text rich in near misses", nearMiss, measures);

    // The fastest path in chunks is what the programs run; the portable path
    // is the one-byte-at-a-time loop, what every byte went through before
    // the vector filter.
    const auto at = [&](const std::string& name) {
        return static_cast<std::size_t>(
            std::find_if(measures.begin(), measures.end(),
                         [&](const Measure& m) { return m.name == name; }) -
            measures.begin());
    };
    const std::size_t fastest =
        at(std::string("scanner, ") + ScanPathName(FastestScanPath()) + ", 64 KB chunks");
    const std::size_t portable = at("scanner, portable, 64 KB chunks");
    std::printf(
        "plain_vs_memchr=%.3f near_miss_vs_memchr=%.3f portable_plain_vs_memchr=%.3f "
        "portable_near_miss_vs_memchr=%.3f path=%s\n",
        plainShares[fastest], nearShares[fastest], plainShares[portable], nearShares[portable],
        ScanPathName(FastestScanPath()));
    return 0;
}
