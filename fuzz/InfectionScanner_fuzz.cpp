// Fuzzing the one-pass scanner: by each path that the processor runs, fed in
// chunks of random sizes, it must give the score of three plain searches of
// the text before the first NUL.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine/Infection.h"
#include "engine/InfectionReference.h"

namespace {

// Each chunk is copied to an allocation of exactly its size, so that the
// address sanitizer catches a read past the end of a chunk.
int ScoreInChunks(ScanPath path, std::string_view bytes, std::uint32_t seed) {
    InfectionScanner scanner(path);
    std::vector<char> chunk;
    for (std::size_t pos = 0; pos < bytes.size();) {
        seed = seed * 1103515245u + 12345u;
        const std::size_t size = (seed >> 16) % (seed & 0x100 ? 300 : 20);
        const std::string_view next = bytes.substr(pos, size);
        chunk.assign(next.begin(), next.end());
        chunk.shrink_to_fit();
        if (!scanner.Feed(std::string_view(chunk.data(), chunk.size()))) break;
        pos += next.size();
    }
    return scanner.Score();
}

}  // namespace

// The first byte seeds the chunk sizes, so each input is also a chunking.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const int expected = InfectionScoreBySearch(bytes);
    for (const ScanPath path : {ScanPath::kPortable, ScanPath::kSse2, ScanPath::kAvx2}) {
        if (!ProcessorHas(path)) continue;
        if (ScoreInChunks(path, bytes, data[0]) != expected) std::abort();
        InfectionScanner whole(path);
        whole.Feed(bytes);
        if (whole.Score() != expected) std::abort();
    }
    if (InfectionScore(bytes) != expected) std::abort();
    return 0;
}
