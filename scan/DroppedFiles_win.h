// The dropped-files check: scores dropped files and the target files of
// dropped folders, changing nothing.
#pragma once

#include <string>
#include <vector>

#include "scan/CommandHost.h"

// A long command over the dropped paths in the shell's order.
// Folders (anything that is not an existing file) are walked; files are kept
// when their extension is a target extension, whatever their size. Each kept
// file gets one log line ending in "感染" or "正常". A failure of the
// infection test ends the command after its closing part and passes on.
// Log lines show the paths in their ANSI form.
void CheckDroppedFiles(CommandHost& host, const std::vector<std::wstring>& droppedPaths,
                       const std::wstring& extensionList);
