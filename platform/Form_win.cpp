// The form: a top-level window owned by the application window, its menu
// commands, minimum size, close and keyboard handling.
#include <utility>

#include "platform/Controls_win.h"

TForm::~TForm() {
    if (Application.mainForm_ == this) Application.mainForm_ = nullptr;
}

void TForm::CreateForm(const std::string& caption, SIZE size) {
    const int width = ScaleForDpi(size.cx), height = ScaleForDpi(size.cy);
    // Centred on the desktop when first shown.
    const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    CreateWindowOf(Params(), caption, {left, top, left + width, top + height}, Application.Handle(),
                   0);
    if (!Application.mainForm_) Application.mainForm_ = this;
}

TWinControl::CreateParams TForm::Params() const {
    return {"QsForm", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0};
}

void TForm::Show() { ShowWindow(handle_, SW_SHOWNORMAL); }

void TForm::Close() { SendMessageA(handle_, WM_CLOSE, 0, 0); }

LRESULT TForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_GETMINMAXINFO:
            if (MinSize.cx > 0 && MinSize.cy > 0) {
                reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {MinSize.cx, MinSize.cy};
                return 0;
            }
            break;
        case WM_CLOSE:
            // Closing the main window ends the program once the running handler
            // has returned; until then the window stays and keeps working.
            if (Application.MainForm() == this) {
                Application.Terminate();
            } else {
                ShowWindow(handle_, SW_HIDE);
            }
            return 0;
        case WM_COMMAND:
            if (lParam == 0 && HIWORD(wParam) == 0 && Menu) {
                if (TMenuItem* item = Menu->FindItem(LOWORD(wParam))) {
                    Application.Dispatch([item] { item->Click(); });
                }
                return 0;
            }
            break;
        case WM_SYSCOMMAND:
            // The application window carries the taskbar button: it is the one
            // that minimises, and the main window hides and returns with it.
            if ((wParam & 0xFFF0) == SC_MINIMIZE && Application.MainForm() == this) {
                ShowWindow(Application.Handle(), SW_MINIMIZE);
                return 0;
            }
            break;
        case WM_WINDOWPOSCHANGING: {
            const auto& pos = *reinterpret_cast<const WINDOWPOS*>(lParam);
            leavingTopMost_ = pos.hwndInsertAfter == HWND_NOTOPMOST && !(pos.flags & SWP_NOZORDER);
            break;
        }
        case WM_WINDOWPOSCHANGED:
            if (std::exchange(leavingTopMost_, false) &&
                (GetWindowLongPtrA(handle_, GWL_EXSTYLE) & WS_EX_TOPMOST)) {
                LeaveTopMost();
            }
            break;
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) {
                const HWND focus = GetFocus();
                if (focus && IsChild(handle_, focus)) lastFocus_ = focus;
            }
            break;
        case WM_SETFOCUS: {
            HWND target = lastFocus_;
            if (!target || !IsWindow(target) || !IsChild(handle_, target) ||
                !IsWindowEnabled(target)) {
                target = GetNextDlgTabItem(handle_, nullptr, FALSE);
            }
            if (target) SetFocus(target);
            return 0;
        }
        default:
            break;
    }
    return TWinControl::WndProc(message, wParam, lParam);
}

// Wine files a not-top-most request of an owned window as a move behind its
// owner and keeps the top-most mark; the same request without the owner clears
// it. On Windows the first request has cleared it already.
void TForm::LeaveTopMost() {
    const HWND owner = GetWindow(handle_, GW_OWNER);
    SetWindowLongPtrA(handle_, GWLP_HWNDPARENT, 0);
    SetWindowPos(handle_, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowLongPtrA(handle_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
}

bool TForm::PreTranslate(MSG& msg) {
    const bool plainKey =
        GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0;
    if (msg.message == WM_KEYDOWN && (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE)) {
        if (plainKey) DialogKey(msg.wParam);
        // With a modifier held neither key acts.
        return true;
    }
    // Tab, arrow keys between controls and the "&" letters of the buttons.
    return IsDialogMessageA(handle_, &msg) != FALSE;
}

void TForm::DialogKey(WPARAM key) {
    TButton* target = CancelButton;
    if (key == VK_RETURN) {
        // A focused button takes Enter itself; elsewhere Enter goes to the default button.
        auto* focused = dynamic_cast<TButton*>(FromHandle(GetFocus()));
        target = focused && focused->Enabled() && IsChild(handle_, focused->Handle())
                     ? focused
                     : DefaultButton;
    }
    if (target && target->Enabled()) Application.Dispatch([target] { target->Click(); });
}
