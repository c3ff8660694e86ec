// The program's identity as the help commands show it.
#pragma once

#include "ui/Version.h"

// First line of the version box; the version resource carries the same number.
inline constexpr char kVersionLine[] = "Quellspur Ver_" QS_VERSION_TEXT;
inline constexpr char kRightsLine[] = QS_RIGHTS_TEXT;
// The project's home page, opened by the Help menu.
inline constexpr char kHomePageUrl[] = "https://quellspur.example.org/";
// The manual, looked for in the folder of the program file.
inline constexpr char kManualFileName[] = "Quellspur.txt";
