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
    // Writes them to the file, open for reading and writing; false with errno
    // set, or with `failure` set to why.
    std::function<bool(int fd, std::string& failure)> write;
    std::string sha256;  // their digest; empty: taken from the file once written
    // The new file's name is hidden: "." in front of the page's name. For
    // archives, whose every name a web server would serve for download.
    bool hidden = false;
};

// The lines, each followed by CR LF.
NewContent LinesContent(const std::vector<std::string>& lines);

// Writes the content to a new file beside the page `name` with the mode and
// owner of `page`, flushes it to disk and renames it over the page. Just
// before, `backup` keeps the page's file (`pageFd`, open for reading, whose
// name still leads to the device and inode of `page`). Without a copy made,
// a page that nobody may write is refused, as Windows refuses to replace a
// read-only file.
//
// The new file is written under the page's name followed by
// ".quellspur-cleaning.tmp" (with a "." in front when `content.hidden`),
// mode 0600 and locked while it exists. What a killed run left
// there is removed first; a file that another run still holds, or anything
// that is not a regular file, is a failure and stays untouched.
//
// Returns why it failed, or an empty text. On a failure before the rename the
// page is as it was and nothing new is left beside it (unless even the
// removal of the new file fails: the next clean of the page removes it). When
// only the flush of the folder after the rename fails, the page holds its new
// bytes and the reason says so.
std::string ReplaceFile(int folderFd, const std::string& name, int pageFd, const struct stat& page,
                        const NewContent& content, Backup& backup);

// Removes the leftover new file of the page `name` that a killed run left in
// the folder, if there is one and no run is still writing it. For a page that
// is no longer infected, whose cleaning would never meet it.
void RemoveCleaningLeftover(int folderFd, const std::string& name, bool hidden = false);
