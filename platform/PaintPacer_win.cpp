// Pacing of screen updates during long commands.
#include "platform/Controls_win.h"

TPaintPacer::~TPaintPacer() { StopTimer(); }

void TPaintPacer::Attach(HWND window, UINT_PTR timerId) {
    window_ = window;
    timerId_ = timerId;
}

void TPaintPacer::Changed() {
    const ULONGLONG now = GetTickCount64();
    if (!Held() || pace_.Due(now)) {
        Paint();
        return;
    }
    if (timerRunning_) return;
    // Without a timer the change is shown now rather than late.
    timerRunning_ = SetTimer(window_, timerId_, pace_.Wait(now), nullptr) != 0;
    if (!timerRunning_) Paint();
}

void TPaintPacer::Tick() { Paint(); }

void TPaintPacer::Paint() {
    StopTimer();
    pace_.Shown(GetTickCount64());
    if (OnPaint) OnPaint();
}

void TPaintPacer::StopTimer() {
    // KillTimer also drops a tick already waiting in the queue.
    if (timerRunning_) KillTimer(window_, timerId_);
    timerRunning_ = false;
}
