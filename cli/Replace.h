// Putting a cleaned file in the place of a page so that the page holds, at
// every instant, either its old bytes or all of its new ones.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

// Writes the lines, each followed by CR LF, to a new file beside the page
// `name` with the page's mode and owner, flushes it to disk and renames it
// over the page. Unless noBackup, the page's file (`pageFd`, open for
// reading, whose status is `page`) first gets a second name, its name
// followed by "_Redlof"; a name already taken means no new backup, the old
// one stays. Without a backup a page that nobody may write is refused, as
// Windows refuses to replace a read-only file. Returns why it failed, or an
// empty text; on failure the page is as it was and nothing is left behind.
std::string ReplaceFile(int folderFd, const std::string& name, int pageFd, const struct stat& page,
                        const std::vector<std::string>& lines, bool noBackup);
