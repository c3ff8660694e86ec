// How far the check goes inside archives: nested archives are opened to a
// depth, and an archive that would cost more than these limits to read (a
// bomb, a sparse member of terabytes) is given up with an error line.
#pragma once

#include <cstdint>

struct ArchiveLimits {
    int depth = 3;                          // archive levels opened, the file itself the first
    std::uint64_t memberSize = 1ULL << 30;  // bytes one member expands to
    std::uint64_t totalSize = 16ULL << 30;  // bytes all members of one archive expand to
    std::uint64_t members = 100000;         // members in one archive, nested ones counted
    std::uint64_t ratio = 200;              // expanded bytes per byte of the archive read

    bool operator==(const ArchiveLimits&) const = default;
};
