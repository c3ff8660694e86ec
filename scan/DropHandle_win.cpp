// Reading the dropped paths.
#include "scan/DropHandle.h"

std::vector<std::string> DropHandle::Paths() const {
    const UINT count = DragQueryFileA(drop_, 0xFFFFFFFF, nullptr, 0);
    std::vector<std::string> paths;
    paths.reserve(count);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileA(drop_, i, nullptr, 0);
        std::string path(length + 1, '\0');
        DragQueryFileA(drop_, i, path.data(), length + 1);
        path.resize(path.find('\0'));
        paths.push_back(std::move(path));
    }
    return paths;
}
