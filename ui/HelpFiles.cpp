// Where the help commands find the manual.
#include "ui/HelpFiles.h"

#include "platform/AnsiText.h"
#include "ui/Identity.h"

std::string ManualPathBeside(const std::string& programPath) {
    // A double-byte character may end in 0x5C, the backslash byte: step over
    // whole characters so that only a real separator ends the folder.
    size_t folderEnd = 0;
    for (size_t i = 0; i < programPath.size(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(programPath[i]);
        if (IsLeadByte(byte)) {
            ++i;
        } else if (byte == '\\' || byte == ':') {
            folderEnd = i + 1;
        }
    }
    return programPath.substr(0, folderEnd) + kManualFileName;
}
