// The virus code remover: recognises one of the four layouts of the virus's
// lines around the first "Execute(ThisText)" line and removes them.
#pragma once

#include <string>

#include "platform/StringList.h"

// Removes the first recognised layout from the lines. False, with the lines as
// they were, when no layout is recognised.
bool RemoveVirusLayout(TStringList& lines);

// Windows: cleans the file in place, keeping the infected file under its name
// followed by "_Redlof" unless notBackup is set. False when no layout was
// recognised or the file could not be written (memory running out included);
// at every moment the file holds either its old or its new bytes. Raises
// EFOpenError when the file cannot be read.
bool RemoveVirusCode(const std::wstring& path, bool notBackup);
