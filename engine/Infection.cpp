// The infection score: which of the three signatures occur in a file's text.
//
// No signature holds CR, LF or NUL, so a search of the raw bytes before the
// first NUL finds what a search of the file's joined lines finds. The bytes are
// read once: a vector pass looks for the NUL and for the two-byte starts "KJ"
// and "Ex", which are rare in web pages, and each such start is verified.
#include "engine/Infection.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#define QS_SSE2 1
#endif

namespace {

constexpr std::string_view kKjStart = "KJ_start()";
constexpr std::string_view kExeString = "ExeString";
constexpr std::string_view kExecute = "Execute(ThisText)";
constexpr unsigned kAll = 7;

static_assert(kExecute.size() - 1 == InfectionScanner::kOverlap);

bool StartsWith(std::string_view bytes, std::size_t pos, std::string_view text) {
    return bytes.size() - pos >= text.size() &&
           std::memcmp(bytes.data() + pos, text.data(), text.size()) == 0;
}

#ifdef QS_SSE2
// 0xFF in byte i where byte i starts "KJ" or "Ex" or is a NUL, for 16 bytes at
// p (reads 17 bytes).
inline __m128i Candidates(const char* p) {
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
    const __m128i k = _mm_and_si128(_mm_cmpeq_epi8(here, _mm_set1_epi8('K')),
                                    _mm_cmpeq_epi8(next, _mm_set1_epi8('J')));
    const __m128i e = _mm_and_si128(_mm_cmpeq_epi8(here, _mm_set1_epi8('E')),
                                    _mm_cmpeq_epi8(next, _mm_set1_epi8('x')));
    return _mm_or_si128(_mm_or_si128(k, e), _mm_cmpeq_epi8(here, _mm_setzero_si128()));
}

inline std::uint64_t Bits(__m128i candidates, int shift) {
    return std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(candidates))} << shift;
}
#endif

}  // namespace

bool InfectionScanner::Final() const { return ended_ || found_ == kAll; }

int InfectionScanner::Score() const {
    return static_cast<int>((found_ & 1) + ((found_ >> 1) & 1) + ((found_ >> 2) & 1));
}

void InfectionScanner::MatchAt(std::string_view bytes, std::size_t pos) {
    if (bytes[pos] == 'K') {
        if (StartsWith(bytes, pos, kKjStart)) found_ |= 1;
    } else if (bytes[pos] == 'E') {
        if (StartsWith(bytes, pos, kExeString))
            found_ |= 2;
        else if (StartsWith(bytes, pos, kExecute))
            found_ |= 4;
    }
}

std::size_t InfectionScanner::Scan(std::string_view bytes) {
    const char* const data = bytes.data();
    const std::size_t size = bytes.size();
    std::size_t pos = 0;
#ifdef QS_SSE2
    // 64 bytes a round; the last byte of a round is compared with the first of
    // the next, so a round needs one byte beyond it.
    for (; pos + 65 <= size; pos += 64) {
        const __m128i a = Candidates(data + pos), b = Candidates(data + pos + 16),
                      c = Candidates(data + pos + 32), d = Candidates(data + pos + 48);
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) == 0) continue;
        std::uint64_t mask = Bits(a, 0) | Bits(b, 16) | Bits(c, 32) | Bits(d, 48);
        while (mask != 0) {
            const std::size_t at = pos + static_cast<std::size_t>(std::countr_zero(mask));
            if (data[at] == '\0') return at;
            MatchAt(bytes, at);
            if (found_ == kAll) return std::string_view::npos;
            mask &= mask - 1;
        }
    }
#endif
    for (; pos < size; ++pos) {
        const char c = data[pos];
        if (c == '\0') return pos;
        if (c == 'K' || c == 'E') MatchAt(bytes, pos);
    }
    return std::string_view::npos;
}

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
    if (tailSize_ > 0 && !bytes.empty()) {
        // A signature that began in the last bytes of what came before: every
        // one of them that did not end there stands in the kept tail.
        char joined[2 * kOverlap];
        const std::size_t head = std::min(bytes.size(), kOverlap);
        std::memcpy(joined, tail_, tailSize_);
        std::memcpy(joined + tailSize_, bytes.data(), head);
        const std::string_view view(joined, tailSize_ + head);
        for (std::size_t i = 0; i < tailSize_; ++i) MatchAt(view, i);
    }
    if (Scan(bytes) != std::string_view::npos) ended_ = true;
    if (Final()) return false;
    KeepTail(bytes);
    return true;
}

int InfectionScore(std::string_view fileBytes) {
    InfectionScanner scanner;
    scanner.Feed(fileBytes);
    return scanner.Score();
}
