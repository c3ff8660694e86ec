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
// Windows refuses to replace a read-only file.
//
// The new file is written under the page's name followed by
// ".quellspur-cleaning.tmp", locked while it exists. What a killed run left
// there is removed first; a file that another run still holds, or anything
// that is not a regular file, is a failure and stays untouched.
//
// Returns why it failed, or an empty text. On a failure before the rename the
// page is as it was and nothing new is left beside it (unless even the
// removal of the new file fails: the next clean of the page removes it). When
// only the flush of the folder after the rename fails, the page holds its new
// bytes and the reason says so.
std::string ReplaceFile(int folderFd, const std::string& name, int pageFd, const struct stat& page,
                        const std::vector<std::string>& lines, bool noBackup);

// Removes the leftover new file of the page `name` that a killed run left in
// the folder, if there is one and no run is still writing it. For a page that
// is no longer infected, whose cleaning would never meet it.
void RemoveCleaningLeftover(int folderFd, const std::string& name);
