// The infection test of one file, read once through a fixed buffer: memory
// does not grow with the file's size.
#pragma once

#include <span>
#include <string>

#include "cli/Fd.h"
#include "cli/Progress.h"

// Opens a regular file of the folder for reading, without following a link
// and without blocking on a FIFO. On failure the descriptor is empty and
// errno tells why: EISDIR for a folder, EINVAL for another kind of file.
UniqueFd OpenRegularFile(int folderFd, const std::string& name);

struct FileScore {
    int score = 0;
    std::string error;  // empty when the file was read to its end
};

// Reads to the end of the file, or to its first short read when
// `shortReadEnds` says that is its end.
FileScore ScoreFile(int folderFd, const std::string& name, bool shortReadEnds,
                    std::span<char> buffer, Progress& progress);
