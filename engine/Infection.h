// The infection test: how many of the virus's three script signatures occur in a file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The ways the scanner can pass over the bytes, all with the same results:
// plain C++ for any processor, and 16- or 32-byte vectors on x86-64.
enum class ScanPath { kPortable, kSse2, kAvx2 };

// Whether this processor runs the path.
bool ProcessorHas(ScanPath path);
// The fastest path that this processor runs, chosen once.
ScanPath FastestScanPath();
// The path's name, for reports: "portable", "sse2" or "avx2".
const char* ScanPathName(ScanPath path);

// Scores a file's bytes fed in chunks of any size, in one pass and bounded memory.
// The signatures are searched byte-exact in the bytes before the first NUL; one
// that is split across two chunks counts.
//
//   InfectionScanner scanner;
//   while (ReadNext(buffer) && scanner.Feed(buffer)) {}
//   if (scanner.Score() > 0) ...
class InfectionScanner {
  public:
    // Tests and benchmarks pass each path in turn; a path that the processor
    // does not have (ProcessorHas) would fault.
    explicit InfectionScanner(ScanPath path = FastestScanPath()) : path_(path) {}

    // Feeds the next bytes of the file. False once the score is final (the
    // text ended at its first NUL, or all three signatures were found), so the
    // caller can stop reading.
    bool Feed(std::string_view bytes);
    int Score() const;

    // The longest signature less one: the most of a signature that one chunk
    // can end with while the rest is still to come.
    static constexpr std::size_t kOverlap = 16;

  private:
    bool Final() const;
    void KeepTail(std::string_view bytes);

    ScanPath path_;
    unsigned found_ = 0;
    bool ended_ = false;
    char tail_[kOverlap] = {};
    std::size_t tailSize_ = 0;
};

// The score, 0 to 3, of a whole file's bytes.
int InfectionScore(std::string_view fileBytes);
