// The plain controls: button, label, panel, log list box and status bar.
#include <windows.h>
// after <windows.h>, whose types it uses
#include <commctrl.h>

#include <algorithm>
#include <cstring>

#include "platform/Controls.h"
#include "platform/GdiHandles_win.h"

void TButton::Click() {
    if (OnClick) OnClick();
}

TWinControl::CreateParams TButton::Params() const {
    return {"BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0};
}

void TButton::Command(WORD code) {
    if (code == BN_CLICKED && Enabled()) Application.Dispatch([this] { Click(); });
}

TWinControl::CreateParams TLabel::Params() const {
    return {"STATIC", WS_CHILD | WS_VISIBLE | SS_LEFT, 0};
}

TWinControl::CreateParams TPanel::Params() const {
    return {"QsPanel", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
            WS_EX_CONTROLPARENT};
}

TWinControl::CreateParams TListBox::Params() const {
    return {"LISTBOX",
            WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY |
                LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT,
            WS_EX_CLIENTEDGE};
}

void TListBox::SetItemHeight(int pixelsAt96) {
    // Never below the line height of the list's font: where a substitute font
    // is taller than the one the layout was made for, a lower line cuts the text.
    const WindowDC dc(handle_);
    const auto font = reinterpret_cast<HFONT>(SendMessageA(handle_, WM_GETFONT, 0, 0));
    const SelectedObject selected(dc.Get(),
                                  font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc.Get(), &metrics);
    const int height = std::max(ScaleForDpi(pixelsAt96), static_cast<int>(metrics.tmHeight));
    SendMessageA(handle_, LB_SETITEMHEIGHT, 0, MAKELPARAM(height, 0));
}

void TListBox::SetScrollWidth(int pixelsAt96) {
    SendMessageA(handle_, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(ScaleForDpi(pixelsAt96)), 0);
}

void TListBox::Add(const std::string& line) {
    const LRESULT index =
        SendMessageA(handle_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    // Keep the newest line in view.
    if (index >= 0) SendMessageA(handle_, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
}

void TListBox::Update() { UpdateWindow(handle_); }

void TListBox::ReplaceLast(const std::string& line) {
    const int count = Count();
    if (count == 0) {
        Add(line);
        return;
    }
    SendMessageA(handle_, LB_DELETESTRING, static_cast<WPARAM>(count - 1), 0);
    SendMessageA(handle_, LB_INSERTSTRING, static_cast<WPARAM>(count - 1),
                 reinterpret_cast<LPARAM>(line.c_str()));
}

void TListBox::InsertBeforeLast(const std::string& line) {
    const int count = Count();
    SendMessageA(handle_, LB_INSERTSTRING, static_cast<WPARAM>(count > 0 ? count - 1 : 0),
                 reinterpret_cast<LPARAM>(line.c_str()));
}

void TListBox::Clear() { SendMessageA(handle_, LB_RESETCONTENT, 0, 0); }

int TListBox::Count() const { return static_cast<int>(SendMessageA(handle_, LB_GETCOUNT, 0, 0)); }

std::string TListBox::Line(int index) const {
    const LRESULT length = SendMessageA(handle_, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == LB_ERR) return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    const LRESULT copied = SendMessageA(handle_, LB_GETTEXT, static_cast<WPARAM>(index),
                                        reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied == LB_ERR ? 0 : static_cast<size_t>(copied));
    return text;
}

TWinControl::CreateParams TStatusBar::Params() const {
    // The layer places the bar itself, at the height of the layout.
    return {
        STATUSCLASSNAMEA,
        WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER,
        0};
}

void TStatusBar::Created() {
    int edges[] = {-1};  // one part to the right edge
    SendMessageA(handle_, SB_SETPARTS, 1, reinterpret_cast<LPARAM>(edges));
}

std::string TStatusBar::SimpleText() const {
    // Wine counts characters here, not bytes; a double-byte text needs twice that.
    const auto length = LOWORD(SendMessageA(handle_, SB_GETTEXTLENGTHA, 0, 0));
    std::string text(2 * static_cast<size_t>(length) + 1, '\0');
    SendMessageA(handle_, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::strlen(text.c_str()));
    return text;
}

void TStatusBar::SetPanelText(const std::string& text) {
    SendMessageA(handle_, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(text.c_str()));
}
