// Answers the dialog boxes that the code under test shows on this thread.
#include "tests/MessageBoxes_win.h"

#include <stdexcept>

#include "platform/Controls_win.h"

namespace {

// The live MessageBoxes of this thread. The static hook has no other way to reach it, and the
// constructor refuses a second one while this is set.
thread_local MessageBoxes* current = nullptr;
// Marks a box already answered: focus coming back to it activates it again.
const char* const kAnswered = "QsAnswered";

// Reads the icon handle from whichever of the two static controls answers. It then compares that
// handle with the shared system icons. A box without an icon, or with any other icon, gives null.
LPCSTR IconOf(HWND box) {
    // The icon's static control: 0x14 on Windows, 0x440 on Wine.
    HICON icon = nullptr;
    for (int id : {0x14, 0x440})
        if (!icon) icon = reinterpret_cast<HICON>(SendDlgItemMessageA(box, id, STM_GETICON, 0, 0));
    if (!icon) return nullptr;
    for (LPCSTR id : {IDI_HAND, IDI_EXCLAMATION, IDI_ASTERISK, IDI_QUESTION})
        if (icon == LoadIconA(nullptr, id)) return id;
    return nullptr;
}

}  // namespace

MessageBoxes::MessageBoxes() {
    if (current) throw std::logic_error("one MessageBoxes per thread");
    current = this;
    // A CBT hook limited to this thread is told of each window's activation and destruction. It
    // reaches no other thread's boxes.
    hook_ = SetWindowsHookExA(WH_CBT, Hook, nullptr, GetCurrentThreadId());
    if (!hook_) throw std::runtime_error("cannot hook the dialog boxes");
}

MessageBoxes::~MessageBoxes() {
    UnhookWindowsHookEx(hook_);
    current = nullptr;
}

LRESULT CALLBACK MessageBoxes::Hook(int code, WPARAM wParam, LPARAM lParam) {
    const HWND window = reinterpret_cast<HWND>(wParam);
    // Only windows of the dialog class are handed over. Activations while no MessageBoxes lives
    // pass straight through.
    if (code == HCBT_ACTIVATE && current) {
        char className[16] = {};
        GetClassNameA(window, className, sizeof className);
        if (std::string(className) == "#32770") current->Activated(window);
    } else if (code == HCBT_DESTROYWND) {
        // The answered mark is dropped as the window goes, so the property does not outlive it.
        RemovePropA(window, kAnswered);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void MessageBoxes::Activated(HWND box) {
    // The mark makes a second activation of the same box, such as focus coming back to it, record
    // and answer nothing.
    if (GetPropA(box, kAnswered)) return;
    SetPropA(box, kAnswered, reinterpret_cast<HANDLE>(1));
    ShownBox seen;
    seen.caption = WindowText(box);
    seen.text = WindowText(GetDlgItem(box, 0xFFFF));
    seen.owner = GetWindow(box, GW_OWNER);
    seen.icon = IconOf(box);
    shown.push_back(seen);
    if (whileOpen) whileOpen(box, seen);
    // The answer is picked only after whileOpen has run, so whileOpen can act on the open box
    // first; with no answer set the box gets IDOK.
    const int button = answer ? answer(seen) : IDOK;
    // Posted, not sent: the click is handled once the hook has returned and the box runs its own
    // message loop.
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
}

bool PumpUntil(const std::function<bool()>& condition, DWORD limitMs) {
    const ULONGLONG end = GetTickCount64() + limitMs;
    // Each pass waits up to 50 ms for input, processes messages and checks again. The limit is
    // tested only between passes, so one slow pass can run past it.
    while (!condition()) {
        if (GetTickCount64() >= end) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        Application.ProcessMessages();
    }
    return true;
}
