// The plain controls: button, label, panel and status bar.
#include <windows.h>
// after <windows.h>, whose types it uses
#include <commctrl.h>

#include <cstring>

#include "platform/Controls_win.h"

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
