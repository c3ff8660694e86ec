// Fuzzing the one-pass scanner: fed in chunks of random sizes, it must give
// the score of three plain searches of the text before the first NUL.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/Infection.h"
#include "engine/InfectionReference.h"

// The first byte seeds the chunk sizes, so each input is also a chunking.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::uint32_t seed = data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    InfectionScanner scanner;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        seed = seed * 1103515245u + 12345u;
        const std::size_t chunk = (seed >> 16) % (seed & 0x100 ? 100 : 20);
        if (!scanner.Feed(bytes.substr(pos, chunk))) break;
        pos += chunk;
    }
    if (scanner.Score() != InfectionScoreBySearch(bytes)) std::abort();
    if (InfectionScore(bytes) != InfectionScoreBySearch(bytes)) std::abort();
    return 0;
}
