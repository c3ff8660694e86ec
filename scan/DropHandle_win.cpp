// Reading the dropped paths.
#include "scan/DropHandle_win.h"

// Index 0xFFFFFFFF asks for the count. Each length comes back without the terminator, so the
// buffer gets one extra character, and the resize at the first NUL trims it off again.
std::vector<std::wstring> DropHandle::Paths() const {
    const UINT count = DragQueryFileW(drop_, 0xFFFFFFFF, nullptr, 0);
    std::vector<std::wstring> paths;
    paths.reserve(count);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileW(drop_, i, nullptr, 0);
        std::wstring path(length + 1, L'\0');
        DragQueryFileW(drop_, i, path.data(), length + 1);
        path.resize(path.find(L'\0'));
        paths.push_back(std::move(path));
    }
    return paths;
}
