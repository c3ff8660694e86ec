// The infection test of a file on disk.
#include "engine/Infection.h"
#include "platform/Files.h"

int CheckInfection(const std::string& path) { return InfectionScore(ReadFileBytes(path)); }
