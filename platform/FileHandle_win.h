// Owned Win32 handles that are invalid as INVALID_HANDLE_VALUE, each closed
// exactly once by the call of its kind, and writing a whole buffer to a file.
#pragma once

#include <windows.h>

#include <algorithm>
#include <string_view>

template <class Closer>
class OwnedHandle {
  public:
    explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    ~OwnedHandle() { Close(); }
    bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }
    void Close() {
        if (Valid()) Closer{}(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

  private:
    HANDLE handle_;
};

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
struct FindCloser {
    void operator()(HANDLE find) const { FindClose(find); }
};

// A file (CreateFileW) and a search of a folder (FindFirstFileExW).
using FileHandle = OwnedHandle<HandleCloser>;
using FindHandle = OwnedHandle<FindCloser>;

// False when any part of the bytes could not be written.
inline bool WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 20));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
        bytes.remove_prefix(written);
    }
    return true;
}
