// The values shared by the whole program.
#include "ui/SharedValues.h"

#include <algorithm>

std::string AppTitle;
std::string TargetExtensions;
std::string LogTimeFormat;
char WindowsDir[256] = {};

std::string WindowsDirText() {
    return std::string(WindowsDir, std::find(std::begin(WindowsDir), std::end(WindowsDir), '\0'));
}
