// The floor of the benchmarks: the least work a check of a folder tree can do
// on Windows. A walk, one open and reads into one reused buffer per target
// file, and the one-pass infection test.
#pragma once

#include <string>
#include <vector>

struct FloorResult {
    long targets = 0;
    std::vector<std::wstring> infected;  // full paths, in walk order
};

// Walks the folder depth-first as the program's walk does (the eight target
// extensions in any letter case, "Temporary Internet Files" and folder links
// not entered) and scores every target file. A file that cannot be read
// counts as a target and is skipped.
FloorResult FloorPass(const std::wstring& folder);
