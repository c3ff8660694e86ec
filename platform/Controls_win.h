// The small window layer in place of a class library: the application object,
// the form and the few controls the main window uses, over plain Win32 (ANSI).
// Texts are ANSI bytes. Errors that escape an event handler are caught where
// the layer dispatches the handler and shown in the default error dialog; no
// C++ exception leaves a window procedure.
#pragma once

#include <windows.h>

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "platform/LogLines.h"
#include "platform/PaintPace.h"

using Handler = std::function<void()>;

class TForm;

// Converts a length in pixels at 96 dots per inch to pixels of the screen.
int ScaleForDpi(int pixelsAt96);

// The application: a hidden owner window whose text is the taskbar title, the
// message loop, the processing of pending messages and the default error dialog.
// The program's icon: its icon resource 1, or the system's default icon when
// the program has none (as the test programs).
HICON ProgramIcon();

// The text of a window: its caption, or the title of the application window.
std::string WindowText(HWND window);

class TApplication {
  public:
    // Prepares the common controls and creates the hidden owner window; once.
    void Initialize();
    std::string Title() const;
    void SetTitle(const std::string& title);
    HWND Handle() const { return handle_; }
    // The first form created; the owner of every message box of the program.
    TForm* MainForm() const { return mainForm_; }

    // Shows the main form and runs the message loop until the application terminates.
    void Run(TForm& mainForm);
    // Handles every pending message, then returns. A quit request seen here is
    // remembered: the main loop ends as soon as the running handler returns.
    void ProcessMessages();
    // Asks the message loop to end once the running handler has returned.
    void Terminate();
    bool Terminated() const { return terminated_; }

    // The default error dialog: a stop-icon box owned by the main window, with
    // the error text and the application title as caption.
    void ShowException(const std::exception& error);
    // Runs a handler; an error escaping it goes to the default error dialog.
    void Dispatch(const Handler& handler) noexcept;
    // Shows the error being handled; for catch (...) blocks at a callback boundary.
    void HandleException(std::exception_ptr error) noexcept;

  private:
    friend class TForm;
    bool PreTranslate(MSG& msg);
    static LRESULT CALLBACK OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    HWND handle_ = nullptr;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
};

extern TApplication Application;

// How a control takes the space of its parent when the parent resizes.
enum class TAlign { alNone, alBottom, alClient };
// Sides of the parent that a control keeps its distance to when the parent resizes.
enum Anchors : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };

// Where a control stands, in pixels at 96 dpi: its bounds inside a parent of
// the given client size, its alignment and its anchors.
struct Placement {
    int left, top, width, height;
    int parentWidth, parentHeight;
    TAlign align = TAlign::alNone;
    unsigned anchors = akLeft | akTop;
};

// Base of every window of the layer. Windows of the layer's own classes reach
// WndProc through one static thunk; controls of the system's classes report to
// their parent, which hands WM_COMMAND, WM_DRAWITEM and WM_NOTIFY back to the
// control.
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
    void SetFont(HFONT font);

    // Creates the window as a child of the parent; its id is the control id.
    void CreateIn(TWinControl& parent, const Placement& place, const std::string& text, int id);
    // Moves the children to their places for the current client size.
    void ArrangeChildren();

    // The layer's object of a window, or null for a window of another origin.
    static TWinControl* FromHandle(HWND hwnd);

  protected:
    struct CreateParams {
        const char* className;
        DWORD style;
        DWORD exStyle;
    };
    virtual CreateParams Params() const = 0;
    // Settings that need the window, made once it exists.
    virtual void Created() {}
    // Creates the window; a window of a layer class gets `this` at WM_NCCREATE.
    void CreateWindowOf(const CreateParams& params, const std::string& text, const RECT& bounds,
                        HWND parent, int id);
    virtual LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam);
    // A notification of the control from its parent (HIWORD of WM_COMMAND).
    virtual void Command(WORD) {}
    virtual void DrawItem(const DRAWITEMSTRUCT&) {}
    // A WM_NOTIFY of the control from its parent; true when answered with `result`.
    virtual bool Notify(NMHDR&, LRESULT&) { return false; }

    HWND handle_ = nullptr;

  private:
    static LRESULT CALLBACK Thunk(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    RECT PlaceIn(SIZE parentClient) const;

    Placement place_{};
    std::vector<TWinControl*> children_;
};

class TButton : public TWinControl {
  public:
    Handler OnClick;
    // A click from code: runs OnClick, as the user's click does.
    void Click();

  protected:
    CreateParams Params() const override;
    // A user's click (BN_CLICKED). Ignored while disabled: Wine still reports
    // clicks posted to a disabled button.
    void Command(WORD code) override;
};

// A button with a standard glyph: bkOK (green check mark) or bkNo (no-entry
// sign), drawn by the button itself, grey while the button is disabled.
enum class BitBtnKind { bkOK, bkNo };
class TBitBtn : public TButton {
  public:
    BitBtnKind Kind = BitBtnKind::bkOK;

  protected:
    CreateParams Params() const override;
    void DrawItem(const DRAWITEMSTRUCT& item) override;
};

class TLabel : public TWinControl {
  protected:
    CreateParams Params() const override;
};

// A plain container without bevel or caption; Tab moves through its children.
class TPanel : public TWinControl {
  protected:
    CreateParams Params() const override;
};

// Paces what a long command shows. While held, the changes reported reach the
// screen through OnPaint at most once per interval, and the last of them no
// later than one interval after the previous showing, through a timer whose
// ticks arrive at the attached window as WM_TIMER and go to Tick. Unheld,
// every change is shown at once.
class TPaintPacer {
  public:
    TPaintPacer() = default;
    TPaintPacer(const TPaintPacer&) = delete;
    TPaintPacer& operator=(const TPaintPacer&) = delete;
    ~TPaintPacer();

    Handler OnPaint;  // shows what changed
    unsigned Interval() const { return pace_.Interval(); }
    // In milliseconds; 0 shows every change at once.
    void SetInterval(unsigned interval) { pace_.SetInterval(interval); }
    void Attach(HWND window, UINT_PTR timerId);
    UINT_PTR TimerId() const { return timerId_; }
    bool Held() const { return holds_ > 0; }

    // Something to show has changed: shown now, or when its turn comes.
    void Changed();
    // The timer's tick: what is held is shown.
    void Tick();

    // Holds changes back while it lives; the last hold to end shows them.
    class Hold {
      public:
        explicit Hold(TPaintPacer& pacer) : pacer_(pacer) { ++pacer_.holds_; }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        ~Hold() {
            if (--pacer_.holds_ == 0) pacer_.Paint();
        }

      private:
        TPaintPacer& pacer_;
    };

  private:
    void Paint();
    void StopTimer();

    // Under Wine one showing during a long command costs some 10 to 20 ms: the
    // list view's scroll bar redrawn after its count changes, and a page of
    // new lines drawn. Every 500 ms keeps that to a few percent of a check
    // (every 200 ms cost a tenth of it) while the newest line and the status
    // still show within half a second.
    PaintPace pace_{500};
    HWND window_ = nullptr;
    UINT_PTR timerId_ = 0;
    bool timerRunning_ = false;
    int holds_ = 0;
};

// The activity log's view: an owner-data list view in report form, one column
// without a header, extended selection. The lines stay with the program; the
// control is told their count and asks for the text of each line it draws
// (LVN_GETDISPINFO), so that other programs and screen readers read them
// through the control (LVM_GETITEMTEXT) as they did a list box's.
class TLogView : public TWinControl, public ActivityLog {
  public:
    // Shows its changes through the pacer; without one, at once.
    void PaceWith(TPaintPacer& pacer) { pacer_ = &pacer; }

    void Add(const std::string& line) override;
    // Repaints at once unless the pacer holds changes back.
    void Update() override;
    void ReplaceLast(const std::string& line) override;
    void InsertBeforeLast(const std::string& line) override;
    void Clear() override;
    int Count() const override { return lines_.Count(); }
    std::string Line(int index) const override { return lines_.Line(index); }

    // Tells the control what changed since the last call: the line count and
    // the lines to draw anew, and brings the newest line into view.
    void ShowChanges();
    // The width of the one column, which the horizontal scroll bar lets the user see.
    void SetColumnWidth(int pixelsAt96);

  protected:
    CreateParams Params() const override;
    void Created() override;
    bool Notify(NMHDR& header, LRESULT& result) override;

  private:
    void Changed();

    LogLines lines_;
    TPaintPacer* pacer_ = nullptr;
    int shownCount_ = 0;
};

// A status bar with one panel that spans the whole bar, and a size grip.
class TStatusBar : public TWinControl {
  public:
    std::string SimpleText() const;  // the text of the one panel
    void SetPanelText(const std::string& text);

  protected:
    CreateParams Params() const override;
    void Created() override;
};

class TMenuItem {
  public:
    std::string CaptionText;  // "-" makes a separator
    bool AutoCheck = false;
    bool Visible = true;  // a hidden item is not on the menu but can be clicked from code
    Handler OnClick;

    bool Checked() const { return checked_; }
    void SetChecked(bool checked);
    bool Enabled() const { return enabled_; }
    // For a top-level item: the whole menu, which then cannot be opened.
    void SetEnabled(bool enabled);
    // A click from code or by the user: nothing while disabled; otherwise an
    // AutoCheck item flips its check mark, then OnClick runs.
    void Click();

  private:
    friend class TMainMenu;
    HWND window_ = nullptr;
    HMENU menu_ = nullptr;  // the menu that holds the item; the bar for a top-level item
    bool topLevel_ = false;
    UINT position_ = 0;  // place in the bar, for a top-level item
    UINT id_ = 0;        // command id, for an item of a drop-down menu
    bool checked_ = false;
    bool enabled_ = true;
};

// The menu bar: top-level items, each with the items of its drop-down menu.
class TMainMenu {
  public:
    using Menus = std::vector<std::pair<TMenuItem*, std::vector<TMenuItem*>>>;
    // Builds the bar and attaches it to the window, which destroys it with itself.
    void Build(HWND window, const Menus& menus);
    TMenuItem* FindItem(UINT id) const;

  private:
    std::vector<TMenuItem*> items_;  // index = id - kFirstId
};

// Ticks of a window timer, delivered as WM_TIMER to the window it is attached to.
class TTimer {
  public:
    TTimer() = default;
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;
    ~TTimer();

    UINT Interval = 1000;
    Handler OnTimer;
    bool Enabled() const { return enabled_; }
    // Enabling starts a fresh interval. Raises EOutOfResources
    // "タイマーを取得できません" when the system refuses a timer.
    void SetEnabled(bool enabled);
    void Attach(HWND window, UINT_PTR id);
    UINT_PTR Id() const { return id_; }

  private:
    HWND window_ = nullptr;
    UINT_PTR id_ = 0;
    bool enabled_ = false;
};

// The system's save-file dialog: no read-only box, resizable, no overwrite
// question and no default extension.
class TSaveDialog {
  public:
    std::string Title, Filter, FileName;  // Filter: "label|pattern|label|pattern"
    int FilterIndex = 1;
    // Shows the dialog owned by the window; true when the user chose a file,
    // whose full path is then in FileName.
    bool Execute(HWND owner);
};

class TForm : public TWinControl {
  public:
    TForm() = default;
    ~TForm() override;

    // The minimum size in pixels that the user can drag the window to.
    SIZE MinSize{0, 0};
    TMainMenu* Menu = nullptr;
    TButton* DefaultButton = nullptr;  // clicked by Enter
    TButton* CancelButton = nullptr;   // clicked by Esc

    void Show();
    void Close();  // the same path as the window's close box

  protected:
    // Creates the hidden top-level window, owned by the application window and
    // centred on the desktop, with its outer size given at 96 dpi.
    void CreateForm(const std::string& caption, SIZE size);
    CreateParams Params() const override;
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    friend class TApplication;
    // Enter, Esc and Tab for the window and its controls; true when handled.
    bool PreTranslate(MSG& msg);
    void DialogKey(WPARAM key);
    void LeaveTopMost();

    HWND lastFocus_ = nullptr;
    bool leavingTopMost_ = false;
};
