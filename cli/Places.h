// Where things are: the effective user's home and XDG folders, the absolute
// path of an open folder, and whether a place lies inside a tree.
#pragma once

#include <string>
#include <vector>

// The effective user's home: $HOME when that folder belongs to the user, else
// the user database's, so that root run with another user's $HOME ("su"
// without "-") never writes into that user's home.
std::string EffectiveHome();

// An XDG base folder: the variable's value when it is absolute and $HOME is
// the user's own (with another's $HOME the variable is another's too), else
// the fallback below the effective user's home.
std::string XdgFolder(const char* variable, const char* fallback);

// The absolute path of an open folder; empty when the system cannot tell.
std::string AbsoluteFolderPath(int fd);

// Whether `path`, or the nearest folder above it that exists, is one of the
// folders given or lies below one of them, by device and inode, so that
// another spelling of a path, a link or a bind mount is no way around it.
// Paths given that are not folders hold nothing.
bool IsInsideAny(const std::string& path, const std::vector<std::string>& folders);
