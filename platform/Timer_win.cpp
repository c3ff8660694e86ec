// The window timer.
#include "platform/Controls_win.h"
#include "platform/Errors.h"

TTimer::~TTimer() {
    if (enabled_) KillTimer(window_, id_);
}

void TTimer::Attach(HWND window, UINT_PTR id) {
    window_ = window;
    id_ = id;
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    if (!enabled) {
        KillTimer(window_, id_);  // also drops a tick already waiting in the queue
        enabled_ = false;
        return;
    }
    if (!SetTimer(window_, id_, Interval, nullptr))
        throw EOutOfResources("タイマーを取得できません");
    enabled_ = true;
}
