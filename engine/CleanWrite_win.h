// Replacing a file's bytes so that at every moment the file exists under its
// name holding either its old or its new bytes, and no temporary file outlives
// the process, even when it is killed.
#pragma once

#include <string>
#include <string_view>

// The file that holds the new bytes beside the file until it takes the
// file's place. Only a power cut can leave it; the next replace of the same
// file replaces it.
std::wstring CleaningTempName(const std::wstring& path);

// Puts the bytes in the place of the file's content. With a backup name, the
// old content is kept under it before the file changes (a hard link, or a
// copy where the file system has no links); a backup name that is taken
// means no new backup. A read-only, hidden or system file is replaced only
// behind a new backup, as Windows would refuse to re-create it, and it keeps
// its attributes. False, with the file as it was and no new file beside it,
// on any failure.
bool ReplaceFileBytes(const std::wstring& path, std::string_view bytes,
                      const std::wstring& backupPath);
