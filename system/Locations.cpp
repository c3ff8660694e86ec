// Paths of the system folder template and the stationery template.
#include "system/Locations.h"

std::string DriveOf(std::string_view path) {
    if (path.size() >= 2 && path[1] == ':') return std::string(path.substr(0, 2));
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
        // \\server\share: the drive ends before the backslash that follows the share name.
        const size_t serverEnd = path.find('\\', 2);
        if (serverEnd == std::string_view::npos) return std::string(path);
        const size_t shareEnd = path.find('\\', serverEnd + 1);
        return std::string(path.substr(0, shareEnd));
    }
    return {};
}

std::string FolderTemplateOf(std::string_view windowsDir) {
    return std::string(windowsDir) + std::string(FolderTemplatePath);
}

std::string StationeryOf(std::string_view windowsDir) {
    return DriveOf(windowsDir) + std::string(StationeryPath);
}
