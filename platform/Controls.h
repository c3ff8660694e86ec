// The small window layer in place of a class library: the application object,
// the form and the few controls the main window uses, over plain Win32 (ANSI).
// Texts are ANSI bytes. Errors that escape an event handler are caught where
// the layer dispatches the handler and shown in the default error dialog.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/ActivityLog.h"

using Handler = std::function<void()>;

class TForm;

// The application: a hidden owner window whose text is the taskbar title, the
// message loop, the processing of pending messages and the default error dialog.
class TApplication {
public:
    void Initialize();
    std::string Title() const;
    void SetTitle(const std::string& title);
    HWND Handle() const { return handle_; }
    TForm* MainForm() const { return mainForm_; }

    // Shows the form and runs the message loop until the application terminates.
    void Run(TForm& mainForm);
    // Handles every pending message, then returns.
    void ProcessMessages();
    // Asks the message loop to end once the running handler has returned.
    void Terminate();
    bool Terminated() const { return terminated_; }

    // The default error dialog: a stop-icon box owned by the main window, with
    // the error text and the application title as caption.
    void ShowException(const std::exception& error);
    // Runs a handler; an error escaping it goes to the default error dialog.
    void Dispatch(const Handler& handler);

private:
    bool PreTranslate(MSG& msg);

    HWND handle_ = nullptr;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
};

extern TApplication Application;

// Base of every window of the layer: one static thunk forwards to WndProc.
class TWinControl {
public:
    TWinControl() = default;
    TWinControl(const TWinControl&) = delete;
    TWinControl& operator=(const TWinControl&) = delete;
    virtual ~TWinControl();

    HWND Handle() const { return handle_; }
    bool Enabled() const;
    void SetEnabled(bool enabled);
    std::string Caption() const;
    void SetCaption(const std::string& text);

protected:
    void Create(const char* className, const std::string& text, DWORD style, DWORD exStyle,
                const RECT& bounds, HWND parent, int id);
    // For windows of the layer's own classes; controls subclass instead.
    virtual LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam);

    HWND handle_ = nullptr;
    WNDPROC previousProc_ = nullptr;

private:
    static LRESULT CALLBACK Thunk(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

// Sides of the parent that a control keeps its distance to when it resizes.
enum Anchors : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };

class TButton : public TWinControl {
public:
    Handler OnClick;
    // A click from code: runs OnClick, as the user's click does.
    void Click();
};

// A button with a standard glyph: bkOK (check mark, default button) or bkNo
// (no-entry sign, cancel button). The glyph is drawn grey when disabled.
enum class BitBtnKind { bkOK, bkNo };
class TBitBtn : public TButton {
public:
    BitBtnKind Kind = BitBtnKind::bkOK;
};

class TLabel : public TWinControl {};

class TPanel : public TWinControl {};

// The activity log: a list box of lines.
class TListBox : public TWinControl, public ActivityLog {
public:
    void Add(const std::string& line) override;
    void Update() override;
    void ReplaceLast(const std::string& line) override;
    void InsertBeforeLast(const std::string& line) override;
    void Clear() override;
    int Count() const override;
    std::string Line(int index) const override;
};

class TStatusBar : public TWinControl {
public:
    std::string SimpleText() const;  // the text of the one panel
    void SetPanelText(const std::string& text);
};

class TMenuItem {
public:
    std::string CaptionText;
    bool AutoCheck = false;
    bool Visible = true;
    Handler OnClick;

    bool Checked() const { return checked_; }
    void SetChecked(bool checked);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // A click from code or by the user: nothing while disabled; otherwise an
    // AutoCheck item flips its check mark, then OnClick runs.
    void Click();

    UINT Id() const { return id_; }

private:
    friend class TMainMenu;
    HMENU owner_ = nullptr;  // the menu that holds this item (the bar for a top-level menu)
    HWND window_ = nullptr;
    UINT id_ = 0;
    bool checked_ = false;
    bool enabled_ = true;
};

class TMainMenu {
public:
    // Builds the menu bar from top-level items and their children and attaches it to the window.
    void Build(HWND window, const std::vector<std::pair<TMenuItem*, std::vector<TMenuItem*>>>& menus);
    TMenuItem* FindItem(UINT id) const;

private:
    std::vector<TMenuItem*> items_;
};

class TTimer {
public:
    UINT Interval = 1000;
    Handler OnTimer;
    bool Enabled() const { return enabled_; }
    // Raises EOutOfResources "タイマーを取得できません" when the system refuses a timer.
    void SetEnabled(bool enabled);
    void Attach(HWND window, UINT_PTR id);
    UINT_PTR Id() const { return id_; }

private:
    HWND window_ = nullptr;
    UINT_PTR id_ = 0;
    bool enabled_ = false;
};

class TSaveDialog {
public:
    std::string Title, Filter, FileName;  // Filter: "label|pattern|label|pattern"
    int FilterIndex = 1;
    // Shows the dialog owned by the window; true when the user chose a file.
    bool Execute(HWND owner);
};

class TForm : public TWinControl {
public:
    // The minimum size in pixels that the user can drag the window to.
    SIZE MinSize{0, 0};
    void Show();
    void Close();  // the same path as the window's close box

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
