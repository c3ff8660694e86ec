// The virus code remover: recognises one of the four layouts of the virus's
// lines around the first "Execute(ThisText)" line and removes them.
#pragma once

#include "platform/StringList.h"

// Removes the first recognised layout from the lines. False, with the lines as
// they were, when no layout is recognised.
bool RemoveVirusLayout(TStringList& lines);
