// The infection score: which of the three signatures occur in a file's text.
//
// No signature holds CR, LF or NUL, so a search of the raw bytes before the
// first NUL finds what a search of the file's joined lines finds. The bytes are
// read once. On x86-64 a vector pass looks for the NUL and for candidates
// together: a byte that is a signature's first byte while the byte where that
// signature would end is its last byte ('K' and ')' 9 bytes on, 'E' and 'g' 8
// on, 'E' and ')' 16 on). The words of ordinary text that merely begin like a
// signature ("Ex...", "KJ") almost never pass, and each candidate that does is
// verified.
#include "engine/Infection.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define QS_X86_64 1
#endif

namespace {

constexpr std::string_view kKjStart = "KJ_start()";
constexpr std::string_view kExeString = "ExeString";
constexpr std::string_view kExecute = "Execute(ThisText)";
constexpr unsigned kAll = 7;

static_assert(kExecute.size() - 1 == InfectionScanner::kOverlap);
// The filter tests one first byte for both signatures that begin with 'E'.
static_assert(kExeString.front() == kExecute.front());
// How far past a byte the filter looks: to the last byte of the longest signature.
constexpr std::size_t kReach = kExecute.size() - 1;

// The bit of the signature that starts at pos and ends inside bytes, or 0.
unsigned SignatureAt(std::string_view bytes, std::size_t pos) {
    const char* const at = bytes.data() + pos;
    const std::size_t left = bytes.size() - pos;
    // Each length is a constant here, so the compiler compares in a few loads.
    const auto is = [at, left](std::string_view signature) {
        return left >= signature.size() && std::memcmp(at, signature.data(), signature.size()) == 0;
    };
    switch (*at) {
        case kKjStart.front():
            return is(kKjStart) ? 1 : 0;
        case kExeString.front():
            if (is(kExeString)) return 2;
            return is(kExecute) ? 4 : 0;
        default:
            return 0;
    }
}

// From pos to the end, one byte at a time. Returns the first NUL's position,
// or npos when the bytes ran out or all three signatures are found.
std::size_t ScanPortable(std::string_view bytes, std::size_t pos, unsigned& found) {
    for (; pos < bytes.size(); ++pos) {
        const char c = bytes[pos];
        if (c == '\0') return pos;
        if (c != kKjStart.front() && c != kExeString.front()) continue;
        found |= SignatureAt(bytes, pos);
        if (found == kAll) return std::string_view::npos;
    }
    return std::string_view::npos;
}

#ifdef QS_X86_64
// Verifies a block's candidates in order, bit i standing for bytes[base + i].
// True when the pass stops there: at a NUL (its position in stop) or with all
// three signatures found (npos in stop).
bool Verify(std::string_view bytes, std::size_t base, std::uint64_t mask, unsigned& found,
            std::size_t& stop) {
    for (; mask != 0; mask &= mask - 1) {
        const std::size_t at = base + static_cast<std::size_t>(std::countr_zero(mask));
        if (bytes[at] == '\0') {
            stop = at;
            return true;
        }
        found |= SignatureAt(bytes, at);
        if (found == kAll) {
            stop = std::string_view::npos;
            return true;
        }
    }
    return false;
}

// 0xFF in each of the 16 bytes at p that equals c.
inline __m128i Equal16(const char* p, char c) {
    return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi8(c));
}

// Bit i is set where p[i] is a NUL or a candidate; reads p[0] to p[15 + kReach].
inline std::uint64_t Candidates16(const char* p) {
    const __m128i kj = _mm_and_si128(Equal16(p, kKjStart.front()),
                                     Equal16(p + kKjStart.size() - 1, kKjStart.back()));
    const __m128i exe =
        _mm_and_si128(Equal16(p, kExeString.front()),
                      _mm_or_si128(Equal16(p + kExeString.size() - 1, kExeString.back()),
                                   Equal16(p + kExecute.size() - 1, kExecute.back())));
    const __m128i hits = _mm_or_si128(_mm_or_si128(kj, exe), Equal16(p, '\0'));
    return static_cast<std::uint16_t>(_mm_movemask_epi8(hits));
}

// Four 16-byte blocks a round, then one block a step; the filter reads
// kReach bytes beyond each.
std::size_t ScanSse2(std::string_view bytes, std::size_t pos, unsigned& found) {
    const char* const data = bytes.data();
    std::size_t stop = 0;
    for (; pos + 64 + kReach <= bytes.size(); pos += 64) {
        const std::uint64_t mask = Candidates16(data + pos) | Candidates16(data + pos + 16) << 16 |
                                   Candidates16(data + pos + 32) << 32 |
                                   Candidates16(data + pos + 48) << 48;
        if (mask != 0 && Verify(bytes, pos, mask, found, stop)) return stop;
    }
    for (; pos + 16 + kReach <= bytes.size(); pos += 16) {
        const std::uint64_t mask = Candidates16(data + pos);
        if (mask != 0 && Verify(bytes, pos, mask, found, stop)) return stop;
    }
    return ScanPortable(bytes, pos, found);
}

// As Equal16 and Candidates16 for 32 bytes; reads p[0] to p[31 + kReach].
__attribute__((target("avx2"))) inline __m256i Equal32(const char* p, char c) {
    return _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)),
                             _mm256_set1_epi8(c));
}

__attribute__((target("avx2"))) inline std::uint64_t Candidates32(const char* p) {
    const __m256i kj = _mm256_and_si256(Equal32(p, kKjStart.front()),
                                        Equal32(p + kKjStart.size() - 1, kKjStart.back()));
    const __m256i exe =
        _mm256_and_si256(Equal32(p, kExeString.front()),
                         _mm256_or_si256(Equal32(p + kExeString.size() - 1, kExeString.back()),
                                         Equal32(p + kExecute.size() - 1, kExecute.back())));
    const __m256i hits = _mm256_or_si256(_mm256_or_si256(kj, exe), Equal32(p, '\0'));
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(hits));
}

// Sixty-four bytes a step; the rest, under 64 + kReach bytes, goes to the
// 16-byte steps.
__attribute__((target("avx2"))) std::size_t ScanAvx2(std::string_view bytes, unsigned& found) {
    const char* const data = bytes.data();
    std::size_t pos = 0;
    std::size_t stop = 0;
    bool stopped = false;
    for (; !stopped && pos + 64 + kReach <= bytes.size(); pos += 64) {
        const std::uint64_t mask = Candidates32(data + pos) | Candidates32(data + pos + 32) << 32;
        stopped = mask != 0 && Verify(bytes, pos, mask, found, stop);
    }
    // GCC leaves the upper halves of the registers in use on some ways out of
    // this function; SSE code run with them in use is slowed on many Intel
    // processors, here and in the caller.
    _mm256_zeroupper();
    return stopped ? stop : ScanSse2(bytes, pos, found);
}
#endif

// Scans one chunk by the path; returns the first NUL's position, or npos.
std::size_t Scan(ScanPath path, std::string_view bytes, unsigned& found) {
#ifdef QS_X86_64
    if (path == ScanPath::kAvx2) return ScanAvx2(bytes, found);
    if (path == ScanPath::kSse2) return ScanSse2(bytes, 0, found);
#endif
    return ScanPortable(bytes, 0, found);
}

}  // namespace

bool ProcessorHas(ScanPath path) {
#ifdef QS_X86_64
    if (path == ScanPath::kAvx2) {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2");
    }
    return true;
#else
    return path == ScanPath::kPortable;
#endif
}

ScanPath FastestScanPath() {
    static const ScanPath fastest = ProcessorHas(ScanPath::kAvx2)   ? ScanPath::kAvx2
                                    : ProcessorHas(ScanPath::kSse2) ? ScanPath::kSse2
                                                                    : ScanPath::kPortable;
    return fastest;
}

const char* ScanPathName(ScanPath path) {
    switch (path) {
        case ScanPath::kPortable:
            return "portable";
        case ScanPath::kSse2:
            return "sse2";
        case ScanPath::kAvx2:
            return "avx2";
    }
    return "?";
}

bool InfectionScanner::Final() const { return ended_ || found_ == kAll; }

int InfectionScanner::Score() const { return std::popcount(found_); }

void InfectionScanner::KeepTail(std::string_view bytes) {
    if (bytes.size() >= kOverlap) {
        std::memcpy(tail_, bytes.data() + bytes.size() - kOverlap, kOverlap);
        tailSize_ = kOverlap;
        return;
    }
    const std::size_t keep = std::min(tailSize_, kOverlap - bytes.size());
    std::memmove(tail_, tail_ + tailSize_ - keep, keep);
    std::memcpy(tail_ + keep, bytes.data(), bytes.size());
    tailSize_ = keep + bytes.size();
}

bool InfectionScanner::Feed(std::string_view bytes) {
    if (Final()) return false;
    // An empty view may carry no address at all, which memcpy must not see.
    if (bytes.empty()) return true;
    if (tailSize_ > 0) {
        // A signature that began in the last bytes of what came before: every
        // one of them that did not end there stands in the kept tail.
        char joined[2 * kOverlap];
        const std::size_t head = std::min(bytes.size(), kOverlap);
        std::memcpy(joined, tail_, tailSize_);
        std::memcpy(joined + tailSize_, bytes.data(), head);
        const std::string_view view(joined, tailSize_ + head);
        for (std::size_t i = 0; i < tailSize_; ++i) found_ |= SignatureAt(view, i);
    }
    if (Scan(path_, bytes, found_) != std::string_view::npos) ended_ = true;
    if (Final()) return false;
    KeepTail(bytes);
    return true;
}

int InfectionScore(std::string_view fileBytes) {
    InfectionScanner scanner;
    scanner.Feed(fileBytes);
    return scanner.Score();
}
