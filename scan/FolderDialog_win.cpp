// TFolderDlg over the shell's classic folder-browse dialog.
#include "scan/FolderDialog_win.h"

#include <objbase.h>
#include <shlobj.h>

#include <memory>

#include "platform/Controls_win.h"
#include "platform/WidePath_win.h"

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

// The longest path that the file system takes, in characters.
constexpr DWORD kMaxLongPath = 32768;

}  // namespace

TFolderDlg::TFolderDlg(TWinControl* owner) : owner_(owner) {}

bool TFolderDlg::Execute() {
    const ComScope com;
    const std::wstring title = WideFromAnsi(FTitle);
    const std::wstring root = WideFromAnsi(FRoot);
    BROWSEINFOW info{};
    info.hwndOwner = owner_ ? owner_->Handle() : nullptr;
    info.lpszTitle = title.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    if (!root.empty()) {
        info.lpfn = BrowseCallback;
        info.lParam = reinterpret_cast<LPARAM>(root.c_str());
    }
    const ItemList chosen(SHBrowseForFolderW(&info));
    FFolderName.clear();
    if (!chosen) return false;
    // The wide form gives the real name of any folder, and the Ex form one
    // of any length.
    std::wstring path(kMaxLongPath, L'\0');
    if (!SHGetPathFromIDListEx(chosen.get(), path.data(), kMaxLongPath, GPFIDL_DEFAULT))
        return false;
    path.resize(path.find(L'\0'));
    // An item without a path is not a choice: an empty folder name would
    // stand for the root of the current drive.
    if (path.empty()) return false;
    FFolderName = path;
    return true;
}

int CALLBACK TFolderDlg::BrowseCallback(HWND dialog, UINT message, LPARAM, LPARAM data) {
    if (message == BFFM_INITIALIZED) SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, data);
    return 0;
}
