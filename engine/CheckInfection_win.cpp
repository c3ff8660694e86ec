// The infection test of a file on disk.
#include "engine/CheckInfection.h"

#include "engine/Infection.h"
#include "platform/Files.h"

int CheckInfection(const std::wstring& path) { return InfectionScore(ReadFileBytes(path)); }
