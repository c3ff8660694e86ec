// File operations that never overwrite and that keep what a file is: names
// for open files, renames that fail on a taken name, folders opened without
// following links, and copies with owner, mode and times, flushed to disk.
// Each returns 0 or the error number of the call that failed.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "cli/Fd.h"

// Gives the open file a name in the folder. Linking a descriptor by itself
// needs a privilege; /proc does the same for anyone. EEXIST when taken.
int LinkDescriptor(int fd, int folderFd, const std::string& name);

// A rename that fails with EEXIST instead of replacing a file. File systems
// without the flag get a plain rename after a check.
int RenameNoReplace(int fromFd, const std::string& from, int toFd, const std::string& to);

// Opens (creating with `mode` when missing) each folder of the path in turn:
// an absolute path from the root, a relative one from `fd`. Links on the way
// are followed only when asked. On failure the result is empty and `error`
// holds the reason.
UniqueFd OpenFolders(int fd, const std::string& path, mode_t mode, bool followLinks, int& error);

// Writes all the bytes, however many calls it takes.
int WriteAll(int fd, std::string_view bytes);

// Copies the bytes of the file `fromFd`, from its start, to `toFd`.
int CopyBytes(int fromFd, int toFd);

// Gives the file the owner, mode and times of `st`; the owner first, as a
// change of owner clears the set-id bits.
int KeepAttributes(int fd, const struct stat& st);

// Copies the file `fromFd` (from its start; its status is `st`) into the
// folder as the new file `name`, with its owner, mode and times. The copy is
// complete and flushed before it is named, and the folder is flushed after.
int CopyInto(int fromFd, const struct stat& st, int toFolderFd, const std::string& name);

// Moves the file `name` of one folder to `to` in another, never replacing a
// file: a rename on one file system, else a copy, flushed, and the unlink of
// the original; both folders are flushed. `moved` tells whether the file has
// left its place, which it may have when only a flush failed.
int MoveNoReplace(int fromFd, const std::string& from, int toFd, const std::string& to,
                  bool& moved);
