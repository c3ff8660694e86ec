// Fuzzing the layout remover on arbitrary line lists: a refusal must leave the
// list exactly as it was, a removal must shorten the text, and no line outside
// the list may be read (the sanitizers and the list's index checks catch that).
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/VirusCode.h"

namespace {

// A line that begins with byte 1 stands for a long line: 9998 bytes go in
// front of it, so that short inputs reach both sides of the 10000-byte test
// ("\x01" alone gives 9999 bytes, one byte more gives 10000).
TStringList Decode(std::string_view bytes) {
    TStringList list;
    for (auto& line : TStringList::SplitLines(bytes))
        list.Add(!line.empty() && line[0] == '\x01' ? std::string(9998, 'P') + line : line);
    return list;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TStringList list = Decode(std::string_view(reinterpret_cast<const char*>(data), size));
    const TStringList before = list;
    if (RemoveVirusLayout(list)) {
        if (list.Text().size() >= before.Text().size()) std::abort();
    } else if (list.Lines() != before.Lines()) {
        std::abort();
    }
    return 0;
}
