// The activity log under load, in the real window under Wine: growing it as a
// long command writes it (a pending line, its outcome and the status per file,
// then the message processing), the longest the window waits for its messages
// meanwhile, and copying, saving and clearing it. The list box that the log
// used to be, written the same way, runs beside it at the smaller size.
#include <windows.h>
// after <windows.h>, whose types it uses
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Clipboard_win.h"
#include "ui/Form1_win.h"
#include "ui/LogFile_win.h"

namespace {

// <chrono> cannot be built with the Shift-JIS execution character set.
LONGLONG Now() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

double MsSince(LONGLONG start) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(Now() - start) / static_cast<double>(frequency.QuadPart);
}

std::string PathOf(int i) {
    return "C:\\site\\folder" + std::to_string(i / 100) + "\\page" + std::to_string(i) + ".htm";
}

std::string StatusOf(int i, int count) { return std::to_string(i) + " / " + std::to_string(count); }

struct Growth {
    double totalMs = 0;
    double worstWaitMs = 0;  // the longest time between two passes of message processing
    int longWaits = 0;       // times between passes over 100 ms, which a user notices
};

// The per-file writing of a long command, timed pass by pass.
template <typename WriteOne>
Growth Grow(int lines, WriteOne writeOne) {
    Growth growth;
    const auto start = Now();
    auto answered = start;
    for (int i = 0; i < lines; ++i) {
        writeOne(i);
        Application.ProcessMessages();
        const double wait = MsSince(answered);
        growth.worstWaitMs = std::max(growth.worstWaitMs, wait);
        growth.longWaits += wait > 100;
        answered = Now();
    }
    growth.totalMs = MsSince(start);
    return growth;
}

Growth GrowHeldLog(TForm1& form, int lines) {
    form.mnuLogDeleteClick();
    const TPaintPacer::Hold hold(form.Painting);
    return Grow(lines, [&](int i) {
        PendingLine pending(form.ListBox1, PathOf(i));
        pending.Complete("正常");
        form.SetStatusText(StatusOf(i, lines));
    });
}

// The log as it was: every line added to a list box, replaced and painted at
// once, and every status text set on the bar.
Growth GrowListBox(HWND list, HWND bar, int lines) {
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    return Grow(lines, [&](int i) {
        const std::string pending = PathOf(i) + " -> ";
        const auto index =
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pending.c_str()));
        SendMessageA(list, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
        UpdateWindow(list);
        const std::string done = pending + "正常";
        SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
        SendMessageA(list, LB_INSERTSTRING, static_cast<WPARAM>(index),
                     reinterpret_cast<LPARAM>(done.c_str()));
        SendMessageA(bar, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(StatusOf(i, lines).c_str()));
    });
}

std::string ListBoxText(HWND list) {
    std::string text;
    const auto count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (WPARAM i = 0; i < static_cast<WPARAM>(count); ++i) {
        std::string line(static_cast<size_t>(SendMessageA(list, LB_GETTEXTLEN, i, 0)) + 1, '\0');
        line.resize(static_cast<size_t>(
            SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line.data()))));
        text += line + "\r\n";
    }
    return text;
}

template <typename Work>
double Time(Work work) {
    const auto start = Now();
    work();
    return MsSince(start);
}

// A negative list box time: the list box was not run at that size.
void Row(const char* what, int lines, double held, double listBox) {
    if (listBox < 0) {
        std::printf("| %-34s | %7d | %10.1f | %10s | %6s |\n", what, lines, held, "-", "-");
    } else if (listBox == 0) {
        std::printf("| %-34s | %7d | %10.1f | %10.1f | %6s |\n", what, lines, held, listBox, "-");
    } else {
        std::printf("| %-34s | %7d | %10.1f | %10.1f | %6.3f |\n", what, lines, held, listBox,
                    held / listBox);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int small = argc > 1 ? std::atoi(argv[1]) : 5000;
    const int large = argc > 2 ? std::atoi(argv[2]) : 100000;
    Application.Initialize();
    TForm1 form;
    form.Show();
    // The old log: a list box of the same place and font beside the new one.
    const HWND list =
        CreateWindowExA(WS_EX_CLIENTEDGE, "LISTBOX", "",
                        WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY |
                            LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT,
                        0, 0, 600, 105, form.Handle(), nullptr, GetModuleHandleA(nullptr), nullptr);
    SendMessageA(list, WM_SETFONT, SendMessageA(form.ListBox1.Handle(), WM_GETFONT, 0, 0), TRUE);
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string saved = std::string(temp) + "qs_log_bench.txt";

    std::printf("| %-34s | %7s | %10s | %10s | %6s |\n", "ms", "lines", "held log", "list box",
                "ratio");
    std::printf("|%s|%s|%s|%s|%s|\n", std::string(36, '-').c_str(), std::string(9, '-').c_str(),
                std::string(12, '-').c_str(), std::string(12, '-').c_str(),
                std::string(8, '-').c_str());

    const Growth heldSmall = GrowHeldLog(form, small);
    ShowWindow(form.ListBox1.Handle(), SW_HIDE);
    const Growth boxSmall = GrowListBox(list, form.StatusBar.Handle(), small);
    ShowWindow(list, SW_HIDE);
    ShowWindow(form.ListBox1.Handle(), SW_SHOW);
    Row("grow, per file as a command", small, heldSmall.totalMs, boxSmall.totalMs);
    Row("longest time without messages", small, heldSmall.worstWaitMs, boxSmall.worstWaitMs);
    Row("times over 100 ms without messages", small, heldSmall.longWaits, boxSmall.longWaits);
    Row("copy", small, Time([&] { form.mnuLogCopyClick(); }),
        Time([&] { SetClipboardText(form.Handle(), ListBoxText(list)); }));
    Row("save", small, Time([&] { SaveLogText(saved, LogText(form.ListBox1)); }),
        Time([&] { SaveLogText(saved, ListBoxText(list)); }));
    Row("clear", small, Time([&] { form.mnuLogDeleteClick(); }),
        Time([&] { SendMessageA(list, LB_RESETCONTENT, 0, 0); }));

    const Growth heldLarge = GrowHeldLog(form, large);
    Row("grow, per file as a command", large, heldLarge.totalMs, -1);
    Row("longest time without messages", large, heldLarge.worstWaitMs, -1);
    Row("times over 100 ms without messages", large, heldLarge.longWaits, -1);
    Row("repaint of the whole log", large, Time([&] {
            InvalidateRect(form.ListBox1.Handle(), nullptr, TRUE);
            UpdateWindow(form.ListBox1.Handle());
        }),
        -1);
    Row("copy", large, Time([&] { form.mnuLogCopyClick(); }), -1);
    Row("save", large, Time([&] { SaveLogText(saved, LogText(form.ListBox1)); }), -1);
    Row("clear", large, Time([&] { form.mnuLogDeleteClick(); }), -1);
    DeleteFileA(saved.c_str());
    return 0;
}
