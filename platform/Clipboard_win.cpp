// Plain text on the system clipboard: one session and one movable memory block
// per call, both released on every path.
#include "platform/Clipboard_win.h"

#include <cstring>
#include <new>
#include <utility>

#include "platform/Errors.h"

namespace {

// The clipboard held open by this thread for one exchange.
class ClipboardSession {
  public:
    explicit ClipboardSession(HWND owner) {
        if (!OpenClipboard(owner))
            throw EClipboardException("クリップボードを開くことができません");
    }
    ClipboardSession(const ClipboardSession&) = delete;
    ClipboardSession& operator=(const ClipboardSession&) = delete;
    ~ClipboardSession() { CloseClipboard(); }
};

// A movable global memory block, freed unless ownership is handed to Windows.
class GlobalMemory {
  public:
    explicit GlobalMemory(SIZE_T size) : handle_(GlobalAlloc(GMEM_MOVEABLE, size)) {
        if (!handle_) throw std::bad_alloc();
    }
    GlobalMemory(const GlobalMemory&) = delete;
    GlobalMemory& operator=(const GlobalMemory&) = delete;
    ~GlobalMemory() {
        if (handle_) GlobalFree(handle_);
    }
    HGLOBAL Get() const { return handle_; }
    HGLOBAL Detach() { return std::exchange(handle_, nullptr); }

  private:
    HGLOBAL handle_;
};

// The locked address of a global memory block.
class GlobalLockGuard {
  public:
    explicit GlobalLockGuard(HGLOBAL handle)
        : handle_(handle), data_(static_cast<char*>(GlobalLock(handle))) {
        if (!data_) throw std::bad_alloc();
    }
    GlobalLockGuard(const GlobalLockGuard&) = delete;
    GlobalLockGuard& operator=(const GlobalLockGuard&) = delete;
    ~GlobalLockGuard() { GlobalUnlock(handle_); }
    char* Data() const { return data_; }

  private:
    HGLOBAL handle_;
    char* data_;
};

}  // namespace

void SetClipboardText(HWND owner, std::string_view text) {
    ClipboardSession session(owner);
    EmptyClipboard();
    GlobalMemory memory(text.size() + 1);
    {
        GlobalLockGuard lock(memory.Get());
        std::memcpy(lock.Data(), text.data(), text.size());
        lock.Data()[text.size()] = '\0';
    }
    // On success the system owns the block; on failure it stays ours to free.
    if (SetClipboardData(CF_TEXT, memory.Get())) memory.Detach();
}
