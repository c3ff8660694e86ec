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

// Opens a file that the walk listed as a regular file, for reading, with no
// status call: system calls are most of the cost of small files. It never
// follows a link nor blocks on a FIFO put in its place since; reading what
// was put there fails or reads nothing.
UniqueFd OpenListedFile(int folderFd, const std::string& name);

struct FileScore {
    int score = 0;
    std::string error;  // empty when the file was read to its end
};

// How much of the score a caller needs: all of it, or only whether it is
// above 0, which the first signature settles.
enum class Scoring { kFull, kInfectedOrNot };

// Reads to the end of the file, or to its first short read when
// `shortReadEnds` says that is its end, or to the first signature when that
// settles what `scoring` asks. The score is then 1 or more.
FileScore ScoreFile(int folderFd, const std::string& name, bool shortReadEnds, Scoring scoring,
                    std::span<char> buffer, Progress& progress);
