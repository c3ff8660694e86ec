// Putting a cleaned file in the place of a page so that the page holds, at
// every instant, either its old bytes or all of its new ones.
#pragma once

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "cli/Backup.h"

// The bytes that take a page's place.
struct NewContent {
    std::function<bool(int fd)> write;  // writes them to the file; false with errno set
    std::string sha256;                 // their digest
};

// The lines, each followed by CR LF.
NewContent LinesContent(const std::vector<std::string>& lines);

// Writes the content to a new file beside the page `name` with the mode and
// owner of `page`, flushes it to disk and renames it over the page. Just
// before, `backup` keeps the page's file (`pageFd`, open for reading, whose
// name still leads to the device and inode of `page`). Without a copy made,
// a page that nobody may write is refused, as Windows refuses to replace a
// read-only file. Returns why it failed, or an empty text; on failure the
// page is as it was and nothing is left behind.
std::string ReplaceFile(int folderFd, const std::string& name, int pageFd, const struct stat& page,
                        const NewContent& content, Backup& backup);
