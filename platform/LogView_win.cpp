// The activity log's view: an owner-data list view over the held lines.
#include <windows.h>
// after <windows.h>, whose types it uses
#include <commctrl.h>

#include "platform/Controls_win.h"

TWinControl::CreateParams TLogView::Params() const {
    return {WC_LISTVIEWA,
            WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_NOCOLUMNHEADER |
                LVS_SHOWSELALWAYS,
            WS_EX_CLIENTEDGE};
}

void TLogView::Created() {
    // A selected line is marked across its whole width, as in a list box.
    SendMessageA(handle_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    LVCOLUMNA column{};
    column.mask = LVCF_WIDTH;
    SendMessageA(handle_, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
}

void TLogView::SetColumnWidth(int pixelsAt96) {
    SendMessageA(handle_, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(ScaleForDpi(pixelsAt96), 0));
}

void TLogView::Add(const std::string& line) {
    lines_.Add(line);
    Changed();
}

void TLogView::Update() {
    Changed();
    if (!pacer_ || !pacer_->Held()) UpdateWindow(handle_);
}

void TLogView::ReplaceLast(const std::string& line) {
    lines_.ReplaceLast(line);
    Changed();
}

void TLogView::InsertBeforeLast(const std::string& line) {
    lines_.InsertBeforeLast(line);
    Changed();
}

void TLogView::Clear() {
    lines_.Clear();
    Changed();
}

void TLogView::Changed() {
    if (pacer_) {
        pacer_->Changed();
    } else {
        ShowChanges();
    }
}

void TLogView::ShowChanges() {
    const int count = lines_.Count();
    const int first = lines_.TakeFirstChanged();
    if (count != shownCount_) {
        // More lines need only the new ones drawn, and only where they show.
        const LPARAM flags = count > shownCount_ ? LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL : 0;
        SendMessageA(handle_, LVM_SETITEMCOUNT, static_cast<WPARAM>(count), flags);
        shownCount_ = count;
    }
    if (first < count) {
        // One invalidation of the view: asking it to redraw the changed lines
        // costs a request to the window system per line, shown or not.
        InvalidateRect(handle_, nullptr, FALSE);
        SendMessageA(handle_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(count - 1), FALSE);
    }
}

bool TLogView::Notify(NMHDR& header, LRESULT& result) {
    if (header.code != LVN_GETDISPINFOA) return false;
    auto& info = reinterpret_cast<NMLVDISPINFOA&>(header);
    // The control copies the text from the line itself, which stays unchanged
    // while the control asks: no line is cut at a buffer's length.
    if (info.item.mask & LVIF_TEXT)
        info.item.pszText = const_cast<char*>(lines_.At(info.item.iItem).c_str());
    result = 0;
    return true;
}
