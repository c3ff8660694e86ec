// Drop handles as the shell makes them: DROPFILES with ANSI or wide names,
// each ended by a NUL, and an empty name at the end.
#pragma once

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

template <typename Char>
HDROP MakeDropOf(const std::vector<std::basic_string<Char>>& paths) {
    std::basic_string<Char> names;
    for (const auto& path : paths) names += path + Char{};
    names += Char{};
    const size_t bytes = names.size() * sizeof(Char);
    HGLOBAL memory =
        GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + bytes + sizeof(Char));
    auto* files = static_cast<DROPFILES*>(GlobalLock(memory));
    files->pFiles = sizeof(DROPFILES);
    files->fWide = sizeof(Char) > 1;
    std::memcpy(reinterpret_cast<char*>(files) + sizeof(DROPFILES), names.data(), bytes);
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

inline HDROP MakeDrop(const std::vector<std::string>& paths) { return MakeDropOf(paths); }
inline HDROP MakeDrop(const std::vector<std::wstring>& paths) { return MakeDropOf(paths); }
