// What the scan tests share: the target extension option, the walk order of a
// fixture tree, and the infected samples of each layout.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "engine/Rules.h"
#include "tests/FixtureTree_win.h"
#include "tests/WinFixtures_win.h"

// The window's default extension option.
inline const std::wstring kTargets = WideAscii(TargetExtensionList());

// The ANSI form of wide paths, as the log shows them.
std::vector<std::string> AnsiLines(const std::vector<std::wstring>& paths);

// The target files below a folder in the order in which a walk finds them.
std::vector<std::string> WalkOrder(const std::string& folder);

// Infected samples, one per layout that the remover knows, and a file with one
// signature in no layout.
std::string BareScriptSample();
std::string BodyFirstSample();
std::string BodyAttributeSample();
std::string WholePageSample();
std::string OneSignatureSample();
// The virus's script signatures found in the bytes.
bool HoldsVirusCode(const std::string& bytes);
