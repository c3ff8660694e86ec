// Answers the dialog boxes that the code under test shows on this thread, and
// records what each one showed, so a test can run commands that ask the user.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

struct ShownBox {
    std::string caption;
    std::string text;  // the message of a message box (its static control 0xFFFF)
    HWND owner = nullptr;
    LPCSTR icon = nullptr;  // IDI_HAND, IDI_EXCLAMATION, IDI_ASTERISK or null
};

// While it lives, every dialog box (window class #32770) activated on this
// thread is recorded, handed to `whileOpen` and then answered with the
// button that `answer` picks (OK unless told otherwise).
class MessageBoxes {
  public:
    std::function<void(HWND box, const ShownBox&)> whileOpen;
    std::function<int(const ShownBox&)> answer;
    std::vector<ShownBox> shown;

    MessageBoxes();
    MessageBoxes(const MessageBoxes&) = delete;
    MessageBoxes& operator=(const MessageBoxes&) = delete;
    ~MessageBoxes();

  private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);
    void Activated(HWND box);

    HHOOK hook_;
};

// Handles window messages until the condition holds; false when it does not
// within the given milliseconds (a safety limit, not a measurement).
bool PumpUntil(const std::function<bool()>& condition, DWORD limitMs = 20000);
