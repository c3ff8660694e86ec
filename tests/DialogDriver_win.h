// Drives the shell's folder-browse dialog of this thread as a user would:
// watches it and presses a button once it shows what the test waits for.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <functional>
#include <string>
#include <vector>

// Watches the dialog of this thread and presses a button once `ready` holds;
// presses Cancel when it never does within the limit of 50 ms polls.
class DialogDriver {
  public:
    DialogDriver(std::function<bool(HWND)> ready, std::function<void(HWND)> press,
                 int pollLimit = 400)
        : ready_(std::move(ready)), press_(std::move(press)), pollLimit_(pollLimit) {
        current_ = this;
        timer_ = SetTimer(nullptr, 0, 50, Poll);
    }
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;
    ~DialogDriver() {
        KillTimer(nullptr, timer_);
        current_ = nullptr;
    }
    bool GaveUp() const { return gaveUp_; }

  private:
    static BOOL CALLBACK FindDialog(HWND window, LPARAM found) {
        char className[16] = {};
        GetClassNameA(window, className, sizeof className);
        // The browse dialog: a visible dialog box that holds the folder tree.
        if (std::string(className) != "#32770" || !IsWindowVisible(window) ||
            !FindWindowExA(window, nullptr, WC_TREEVIEWA, nullptr))
            return TRUE;
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    static void CALLBACK Poll(HWND, UINT, UINT_PTR, DWORD) {
        DialogDriver* self = current_;
        if (!self || self->done_) return;
        HWND dialog = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&dialog));
        if (!dialog) return;
        if (++self->polls_ > self->pollLimit_) {
            self->gaveUp_ = self->done_ = true;
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        } else if (self->ready_(dialog)) {
            self->done_ = true;
            self->press_(dialog);
        }
    }

    static inline DialogDriver* current_ = nullptr;
    std::function<bool(HWND)> ready_;
    std::function<void(HWND)> press_;
    int pollLimit_;
    UINT_PTR timer_ = 0;
    int polls_ = 0;
    bool done_ = false;
    bool gaveUp_ = false;
};

inline std::string ItemText(HWND treeView, HTREEITEM item) {
    char text[MAX_PATH] = {};
    TVITEMA info{};
    info.mask = TVIF_TEXT;
    info.hItem = item;
    info.pszText = text;
    info.cchTextMax = sizeof text;
    SendMessageA(treeView, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&info));
    return text;
}

// The texts of the selected tree item and its parents, innermost first.
inline std::vector<std::string> SelectedBranch(HWND dialog) {
    std::vector<std::string> texts;
    HWND treeView = FindWindowExA(dialog, nullptr, WC_TREEVIEWA, nullptr);
    if (!treeView) return texts;
    auto item = reinterpret_cast<HTREEITEM>(SendMessageA(treeView, TVM_GETNEXTITEM, TVGN_CARET, 0));
    while (item) {
        texts.push_back(ItemText(treeView, item));
        item = reinterpret_cast<HTREEITEM>(
            SendMessageA(treeView, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(item)));
    }
    return texts;
}

inline void PressOk(HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDOK, 0); }
inline void PressCancel(HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); }
