// The folder scanner: lists the target files of a folder tree.
#pragma once

#include <string>

#include "platform/StringList.h"
#include "scan/CommandHost.h"

// Windows: walks the folder depth-first and appends the full path of every
// file whose extension stands in the extension list (and, with the size
// option, that is larger than 10240 bytes). Clears the stop request first;
// a stop request seen on entering a folder leaves that folder unlisted. Shows
// its progress in the status text, processes pending messages once per
// folder, ends with the count in the status text and returns it (only this
// call's files). The start folder is used exactly as given. Folder links
// (reparse points) are not entered, so a link back into the tree cannot make
// the walk endless.
int CollectFiles(ScanHost& host, TStringList& list, const std::string& startFolder,
                 const std::string& extensionList, bool recurse);
