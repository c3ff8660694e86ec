// The application object: the hidden owner window that carries the taskbar
// title, the message loop and the default error dialog.
#include <windows.h>
// after <windows.h>, whose types it uses
#include <commctrl.h>

#include "platform/Controls_win.h"
#include "platform/Errors.h"

TApplication Application;

namespace {
constexpr char kOwnerClass[] = "QsApplication";
}

HICON ProgramIcon() {
    if (const HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1))) return icon;
    return LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
}

void TApplication::Initialize() {
    if (handle_) return;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);

    const HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = OwnerProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = ProgramIcon();
    windowClass.lpszClassName = kOwnerClass;
    RegisterClassExA(&windowClass);
    // A captioned window of no size: the taskbar shows it with its text, while
    // the main window, which it owns, has a caption of its own.
    handle_ = CreateWindowExA(0, kOwnerClass, "",
                              WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                              GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2,
                              0, 0, nullptr, nullptr, instance, nullptr);
}

std::string TApplication::Title() const { return WindowText(handle_); }

void TApplication::SetTitle(const std::string& title) { SetWindowTextA(handle_, title.c_str()); }

void TApplication::Run(TForm& mainForm) {
    if (!mainForm_) mainForm_ = &mainForm;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);
    const int show = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWNORMAL;
    const bool minimized =
        show == SW_MINIMIZE || show == SW_SHOWMINIMIZED || show == SW_SHOWMINNOACTIVE;

    ShowWindow(handle_, SW_SHOWNOACTIVATE);
    ShowWindow(mainForm.Handle(), show == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    // Minimising the owner hides the main window with it, as a minimised program should.
    if (minimized) ShowWindow(handle_, SW_MINIMIZE);

    MSG msg;
    while (!terminated_) {
        if (GetMessageA(&msg, nullptr, 0, 0) <= 0) {
            terminated_ = true;
            break;
        }
        if (!PreTranslate(msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}

void TApplication::ProcessMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // A close while a command runs: the command goes on, and the main loop
        // ends after its handler has returned.
        if (msg.message == WM_QUIT) {
            terminated_ = true;
            continue;
        }
        if (!PreTranslate(msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}

void TApplication::Terminate() { PostQuitMessage(0); }

bool TApplication::PreTranslate(MSG& msg) {
    if (!mainForm_) return false;
    const HWND form = mainForm_->Handle();
    if (!form || (msg.hwnd != form && !IsChild(form, msg.hwnd))) return false;
    return mainForm_->PreTranslate(msg);
}

void TApplication::ShowException(const std::exception& error) {
    const HWND owner = mainForm_ && mainForm_->Handle() ? mainForm_->Handle() : handle_;
    MessageBoxA(owner, error.what(), Title().c_str(), MB_OK | MB_ICONSTOP);
}

void TApplication::HandleException(std::exception_ptr error) noexcept {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        ShowException(e);
    } catch (...) {
        ShowException(Exception("予期しないエラーが発生しました"));
    }
}

void TApplication::Dispatch(const Handler& handler) noexcept {
    try {
        if (handler) handler();
    } catch (...) {
        HandleException(std::current_exception());
    }
}

LRESULT CALLBACK TApplication::OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const TForm* form = Application.mainForm_;
    const HWND formHandle = form ? form->Handle() : nullptr;
    switch (message) {
        case WM_CLOSE:  // "Close window" on the taskbar button
            if (formHandle) {
                PostMessageA(formHandle, WM_CLOSE, 0, 0);
                return 0;
            }
            break;
        case WM_SETFOCUS:
            if (formHandle && IsWindowEnabled(formHandle) && IsWindowVisible(formHandle)) {
                SetFocus(formHandle);
                return 0;
            }
            break;
        default:
            break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
