// The folder scanner: lists the target files of a folder tree.
#pragma once

#include <string>
#include <vector>

#include "scan/CommandHost.h"

// Walks the folder depth-first and appends the full path of every
// file whose extension stands in the extension list (and, with the size
// option, that is larger than 10240 bytes). Clears the stop request first;
// a stop request seen on entering a folder leaves that folder unlisted. Shows
// its progress in the status text (paths in their ANSI form), processes
// pending messages once per folder, ends with the count in the status text
// and returns it (only this call's files). The start folder is used exactly
// as given; every name and every length of path is reached. Folder links
// (symbolic links, junctions) are not entered; other reparse folders (cloud
// placeholders, volume mount points) are, unless they lead back to a folder
// that the walk is inside, so no walk can be endless. The walk does not
// recurse and holds no enumeration open while it walks below a folder: any
// depth that a path can reach is walked.
int CollectFiles(ScanHost& host, std::vector<std::wstring>& list, const std::wstring& startFolder,
                 const std::wstring& extensionList, bool recurse);
