// The paths of --files-from: names one a line, or ending in NUL bytes as
// find -print0 writes them. A name is bytes, like a path on the command
// line; empty names are skipped, and the last name needs no end.
#pragma once

#include <string>
#include <vector>

// Reads the names from `fd` to its end and adds them to `paths`. Gives the
// error text of a failed read, or empty. Returns early, without an error,
// when a stop is asked for while it waits for input.
std::string ReadPathList(int fd, bool nulSeparated, std::vector<std::string>& paths);
