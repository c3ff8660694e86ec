// TFolderDlg over the shell's classic folder-browse dialog.
#include "scan/FolderDialog.h"

#include <objbase.h>
#include <shlobj.h>

#include <memory>

#include "platform/Controls.h"

namespace {

struct ItemListFree {
    void operator()(ITEMIDLIST* items) const { CoTaskMemFree(items); }
};
using ItemList = std::unique_ptr<ITEMIDLIST, ItemListFree>;

// The shell's dialog needs COM on the calling thread; this keeps it for the
// dialog's lifetime, whether or not the thread had it before.
class ComScope {
public:
    ComScope() : initialized_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    ~ComScope() {
        if (initialized_) CoUninitialize();
    }

private:
    bool initialized_;
};

}  // namespace

TFolderDlg::TFolderDlg(TWinControl* owner) : owner_(owner) {}

bool TFolderDlg::Execute() {
    const ComScope com;
    BROWSEINFOA info{};
    info.hwndOwner = owner_ ? owner_->Handle() : nullptr;
    info.lpszTitle = FTitle.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    if (!FRoot.empty()) {
        info.lpfn = BrowseCallback;
        info.lParam = reinterpret_cast<LPARAM>(FRoot.c_str());
    }
    const ItemList chosen(SHBrowseForFolderA(&info));
    FFolderName.clear();
    if (!chosen) return false;
    char path[MAX_PATH + 1] = {};
    // An item without a path is not a choice: an empty folder name would
    // stand for the root of the current drive.
    if (!SHGetPathFromIDListA(chosen.get(), path) || path[0] == '\0') return false;
    FFolderName = path;
    return true;
}

int CALLBACK TFolderDlg::BrowseCallback(HWND dialog, UINT message, LPARAM, LPARAM data) {
    if (message == BFFM_INITIALIZED) SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, data);
    return 0;
}
