// The main window: its layout, menus, start-up, busy state and the window's own commands.
#include "ui/Form1_win.h"

#include <shellapi.h>

#include <utility>

#include "engine/Rules.h"
#include "ui/SharedValues.h"

// Set by the constructor before any creation code runs, and cleared by the destructor only while
// it still points at that instance, so destroying an older window leaves a newer window's pointer
// in place.
TForm1* Form1 = nullptr;

namespace {

// Sizes at 96 dpi: the window, and the client areas its controls were laid out in.
constexpr SIZE kFormSize{608, 213};
// The form-level rows' Placement gets this client size along with their bounds, and the three rows
// fill it exactly: 105 for the log, 40 for the panel and 19 for the status bar add up to 164.
constexpr SIZE kClientSize{600, 164};
constexpr SIZE kPanelSize{600, 40};
// CreateLayout numbers the controls from here in row order, so the nine rows take ids 100 to 108.
constexpr int kFirstControlId = 100;
// WndProc tells the two timers of this window apart by this id, so the pacer's id must differ from
// it.
constexpr UINT_PTR kTimer1Id = 1;
constexpr UINT_PTR kPaintTimerId = 2;

constexpr char kFormFace[] = "ＭＳ Ｐゴシック";
constexpr char kLogFace[] = "ＭＳ ゴシック";

}  // namespace

// The fonts are made in the initialiser list, so they exist before CreateLayout hands them to the
// controls.
TForm1::TForm1()
    : FolderDlg(this),
      formFont_(CreateShiftJisFont(kFormFace, 12)),
      logFont_(CreateShiftJisFont(kLogFace, 13)),
      arrowFont_(CreateShiftJisFont(kFormFace, 17)) {
    // Set before FormCreate is dispatched, so code run during creation, and an error dialog it
    // opens, can already reach the window through Form1.
    Form1 = this;
    CreateForm("Quellspur", kFormSize);
    CreateMenus();
    CreateLayout();
    Timer1.Attach(handle_, kTimer1Id);
    // Each tick of Timer1 runs the registry watch; WndProc dispatches the tick so that an error it
    // throws is shown instead of escaping the message handler.
    Timer1.OnTimer = [this] { SecCheckClick(); };
    Painting.Attach(handle_, kPaintTimerId);
    Painting.OnPaint = [this] { ShowChanges(); };
    ListBox1.PaceWith(Painting);
    // The creation event: its errors are shown, and start-up goes on.
    Application.Dispatch([this] { FormCreate(); });
}

TForm1::~TForm1() {
    if (Form1 == this) Form1 = nullptr;
}

void TForm1::CreateLayout() {
    struct Row {
        TWinControl& control;
        TWinControl* parent;  // null: the form
        Placement place;
        const char* caption;
        // A pointer to one of the FontHandle members, resolved against this window when the row's
        // control is created.
        FontHandle TForm1::*font;  // null: the system's font
    };
    constexpr unsigned kTopLeft = akLeft | akTop;
    // Form-level rows get their stretching from the alignment (alClient for the log, alBottom for
    // the rest), so their anchors stay top-left.
    const auto onForm = [](int left, int top, int width, int height, TAlign align) {
        return Placement{left, top, width, height, kClientSize.cx, kClientSize.cy, align, kTopLeft};
    };
    // Panel rows take explicit anchors: only btnStop uses akTop | akRight, which keeps it 7 pixels
    // from the panel's right edge as the window widens.
    const auto onPanel = [](int left, int top, int width, int height, unsigned anchors) {
        return Placement{left,          top,           width,          height,
                         kPanelSize.cx, kPanelSize.cy, TAlign::alNone, anchors};
    };
    // In tab order within each parent.
    const Row rows[] = {
        {ListBox1, nullptr, onForm(0, 0, 600, 105, TAlign::alClient), "", &TForm1::logFont_},
        {Panel1, nullptr, onForm(0, 105, 600, 40, TAlign::alBottom), "", &TForm1::formFont_},
        {StatusBar, nullptr, onForm(0, 145, 600, 19, TAlign::alBottom), "", nullptr},
        {virusCheck, &Panel1, onPanel(8, 8, 121, 25, kTopLeft), "感染チェック(&C)",
         &TForm1::formFont_},
        {Label1, &Panel1, onPanel(136, 12, 17, 17, kTopLeft), "→", &TForm1::arrowFont_},
        {virusDestructionSystem, &Panel1, onPanel(160, 8, 121, 25, kTopLeft),
         "システムから駆除(&S)", &TForm1::formFont_},
        {Label2, &Panel1, onPanel(288, 12, 17, 17, kTopLeft), "→", &TForm1::arrowFont_},
        {virusDestructionFile, &Panel1, onPanel(312, 8, 121, 25, kTopLeft), "ディスクから駆除(&D)",
         &TForm1::formFont_},
        {btnStop, &Panel1, onPanel(472, 8, 121, 25, akTop | akRight), "中止(&N)",
         &TForm1::formFont_},
    };
    int id = kFirstControlId;
    for (const Row& row : rows) {
        // Controls are created in row order, which is also their tab order within each parent.
        row.control.CreateIn(row.parent ? *row.parent : *this, row.place, row.caption, id++);
        if (row.font) row.control.SetFont((this->*row.font).Get());
    }

    // The line height is the log font's: 13 pixels for the font of the layout.
    ListBox1.SetColumnWidth(1580);
    virusCheck.Kind = BitBtnKind::bkOK;
    btnStop.Kind = BitBtnKind::bkNo;
    // Enter runs the check through DefaultButton and Esc presses btnStop through CancelButton;
    // since btnStop is disabled while idle, Esc then does nothing.
    DefaultButton = &virusCheck;
    CancelButton = &btnStop;
    StatusBar.SetPanelText(
        "ヒント ： ファイルまたはフォルダをＤ＆Ｄする事で、感染チェックのみ行えます");
    SaveDialog.Title = "ログを保存する";
    SaveDialog.Filter =
        "テキストファイル(*.txt)|*.txt|ログファイル(*.log)|*.log|すべてのファイル(*.*)|*.*";
    SaveDialog.FilterIndex = 1;

    const std::pair<TButton&, void (TForm1::*)()> clicks[] = {
        {virusCheck, &TForm1::virusCheckClick},
        {virusDestructionSystem, &TForm1::virusDestructionSystemClick},
        {virusDestructionFile, &TForm1::virusDestructionFileClick},
        {btnStop, &TForm1::btnStopClick},
    };
    // The member pointer is captured by value, so each lambda keeps its handler after the clicks
    // array goes out of scope.
    for (const auto& [button, click] : clicks) button.OnClick = [this, click] { (this->*click)(); };
}

void TForm1::CreateMenus() {
    struct Row {
        TMenuItem& item;
        const char* caption;
        bool autoCheck;
        bool visible;
        void (TForm1::*click)();  // null: no handler of its own
    };
    // Applies each row's settings and returns the items in row order for Build; a null click
    // leaves OnClick unset.
    const auto menu = [this](std::initializer_list<Row> rows) {
        std::vector<TMenuItem*> items;
        for (const Row& row : rows) {
            row.item.CaptionText = row.caption;
            row.item.AutoCheck = row.autoCheck;
            row.item.Visible = row.visible;
            if (row.click) row.item.OnClick = [this, click = row.click] { (this->*click)(); };
            items.push_back(&row.item);
        }
        return items;
    };
    mnuFile.CaptionText = "ファイル(&F)";
    mnuOption.CaptionText = "オプション(&O)";
    mnuHelp.CaptionText = "ヘルプ(&H)";
    // AutoCheck rows tick themselves before their handler runs, so mnuOnTopClick and
    // mnuSecCheckClick read the new state. N10 and SecCheck are built hidden, and SecCheck still
    // runs its handler when clicked from code.
    const TMainMenu::Menus menus = {
        {&mnuFile,
         menu({
             {mnuLogCopy, "ログをコピーする(&C)", false, true, &TForm1::mnuLogCopyClick},
             {mnuLogSave, "ログを保存する(&S)...", false, true, &TForm1::mnuLogSaveClick},
             {N2, "-", false, true, nullptr},
             {mnuLogDelete, "ログを消去する(&D)", false, true, &TForm1::mnuLogDeleteClick},
             {N4, "-", false, true, nullptr},
             {Exit1, "終了(&X)", false, true, &TForm1::Exit1Click},
         })},
        {&mnuOption,
         menu({
             {mnuOnTop, "常に最前面(&P)", true, true, &TForm1::mnuOnTopClick},
             {mnuSecCheck, "秒毎にチェックする(&C)", true, true, &TForm1::mnuSecCheckClick},
             {NotBackup, "バックアップを作成しない(&B)", true, true, nullptr},
             {mnu10KB, "10KB以下のファイルを除外する(&N)", true, true, nullptr},
             {N10, "-", false, false, nullptr},
             {SecCheck, "秒単位で実行", false, false, &TForm1::SecCheckClick},
         })},
        {&mnuHelp, menu({
                       {XTH1, "テキストマニュアルを開く(&M)", false, true, &TForm1::XTH1Click},
                       {H1, "作者のホームページ(&H)", false, true, &TForm1::H1Click},
                       {N1, "-", false, true, nullptr},
                       {About1, "バージョン情報(&A)...", false, true, &TForm1::About1Click},
                   })},
    };
    MainMenu1.Build(handle_, menus);
    Menu = &MainMenu1;
}

// Runs once, through Dispatch, from the constructor; an error is shown and ends only this
// function, which is why the check comes after every other step.
void TForm1::FormCreate() {
    RECT window{};
    GetWindowRect(handle_, &window);
    // The starting window size, 608 by 213 at 96 dpi, becomes the minimum tracking size.
    MinSize.cx = window.right - window.left;
    MinSize.cy = window.bottom - window.top;
    // AppTitle is taken from the caption passed to CreateForm, so both hold the same text.
    AppTitle = Caption();
    TargetExtensions = TargetExtensionList();
    LogTimeFormat = "yy/mm/dd hh:nn:ss";
    SetBusy(false);
    GetWindowsDirectoryA(WindowsDir, 255);
    DragAcceptFiles(handle_, TRUE);
    Application.SetTitle(AppTitle);
    // Last, so that the check's lines are in the log before the window shows.
    virusCheck.Click();
}

// Switches exactly these seven items; the stop request and option items such as mnuSecCheck are
// left alone, so a running watch can still switch itself off.
void TForm1::SetBusy(bool busy) {
    btnStop.SetEnabled(busy);
    virusCheck.SetEnabled(!busy);
    virusDestructionFile.SetEnabled(!busy);
    virusDestructionSystem.SetEnabled(!busy);
    mnuFile.SetEnabled(!busy);
    mnuOption.SetEnabled(!busy);
    mnuHelp.SetEnabled(!busy);
}

// Only the newest text is kept: calls between two showings overwrite each other, so after forty
// calls only "39 / 40" reaches the bar.
void TForm1::SetStatusText(const std::string& text) {
    heldStatus_ = text;
    Painting.Changed();
}

void TForm1::ShowChanges() {
    ListBox1.ShowChanges();
    // The text is taken out before it is shown, so each held text reaches the bar once and a
    // showing with none held leaves the bar untouched.
    if (heldStatus_) StatusBar.SetPanelText(*std::exchange(heldStatus_, std::nullopt));
}

// Only raises the flag; nothing stops here, and SetBusy does not reset it.
void TForm1::btnStopClick() { FStopRequested = true; }

void TForm1::Exit1Click() { Close(); }

// Checked already holds the new state here, because the item ticks itself before the handler runs.
void TForm1::mnuOnTopClick() {
    SetWindowPos(handle_, mnuOnTop.Checked() ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE);
}

LRESULT TForm1::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        // Painting's ticks are handled in place, while Timer1's go through Dispatch so that their
        // errors are shown; any other timer id falls through to TForm.
        case WM_TIMER:
            if (wParam == Painting.TimerId()) {
                Painting.Tick();
                return 0;
            }
            if (wParam == Timer1.Id()) {
                Application.Dispatch([this] {
                    if (Timer1.OnTimer) Timer1.OnTimer();
                });
                return 0;
            }
            break;
        // A drop is dispatched the same way, so the check it starts runs as an ordinary handler
        // with its errors shown.
        case WM_DROPFILES:
            Application.Dispatch([this, wParam] { WMDropFiles(wParam); });
            return 0;
        default:
            break;
    }
    return TForm::WndProc(message, wParam, lParam);
}
