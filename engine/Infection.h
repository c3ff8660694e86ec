// The infection test: how many of the virus's three script signatures occur in a file.
#pragma once

#include <string>
#include <string_view>

// The score, 0 to 3, of a file's bytes: signatures searched byte-exact in the
// bytes before the first NUL.
int InfectionScore(std::string_view fileBytes);

// Windows: loads the file (raising EFOpenError when it cannot be opened) and scores it.
int CheckInfection(const std::string& path);
