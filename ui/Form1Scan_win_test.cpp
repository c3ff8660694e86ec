// The dropped-files check and the disk removal through the real main window:
// drops arrive as WM_DROPFILES, the folder is chosen in the shell's dialog and
// the stop button is pressed with a click while a command runs.
#include <windows.h>
#include <gtest/gtest.h>

#include <functional>

#include "system/Locations.h"
#include "tests/DialogDriver_win.h"
#include "tests/DropFiles_win.h"
#include "tests/MessageBoxes_win.h"
#include "tests/ScanFixtures_win.h"
#include "tests/WinFixtures_win.h"
#include "ui/Form1_win.h"
#include "ui/FormFixture_win_test.h"
#include "ui/SharedValues.h"

namespace {

using Strings = std::vector<std::string>;

// A log time stamp of the form "yy/mm/dd hh:nn:ss" followed by the text.
bool IsStamped(const std::string& line, const std::string& text) {
    if (line.size() != 17 + text.size() || line.compare(17, std::string::npos, text) != 0)
        return false;
    for (size_t i : {0, 1, 3, 4, 6, 7, 9, 10, 12, 13, 15, 16})
        if (line[i] < '0' || line[i] > '9') return false;
    return line[8] == ' ';
}

// Sees every message sent to a window procedure of this thread while it lives.
class SentWatch {
  public:
    explicit SentWatch(std::function<void(const CWPSTRUCT&)> onSent) : onSent_(std::move(onSent)) {
        current_ = this;
        hook_ = SetWindowsHookExA(WH_CALLWNDPROC, Hook, nullptr, GetCurrentThreadId());
    }
    SentWatch(const SentWatch&) = delete;
    SentWatch& operator=(const SentWatch&) = delete;
    ~SentWatch() {
        UnhookWindowsHookEx(hook_);
        current_ = nullptr;
    }

  private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HC_ACTION && current_)
            current_->onSent_(*reinterpret_cast<const CWPSTRUCT*>(lParam));
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static inline SentWatch* current_ = nullptr;
    std::function<void(const CWPSTRUCT&)> onSent_;
    HHOOK hook_;
};

class Form1Scan : public FormFixture {
  protected:
    FixtureTree tree{"C:\\qs_form"};
    Strings logBefore;

    void SetUp() override {
        FormFixture::SetUp();
        logBefore = LogLines();
    }
    // The lines written since the window was made.
    Strings NewLines() const {
        const Strings lines = LogLines();
        return Strings(lines.begin() + static_cast<long>(logBefore.size()), lines.end());
    }
    void Drop(HDROP drop) {
        SendMessageA(form->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    }
    void ExpectIdle() const {
        EXPECT_EQ(form->Caption(), AppTitle);
        EXPECT_FALSE(form->btnStop.Enabled());
        EXPECT_TRUE(form->virusDestructionFile.Enabled());
    }
};

TEST_F(Form1Scan, DroppedFilesAreCheckedAndTheHandleReleased) {
    const std::string infected = tree.File("infected.htm", BodyAttributeSample());
    const std::string text = tree.File("notes.txt", BodyAttributeSample());
    const HDROP drop = MakeDrop({infected, text});
    Drop(drop);
    const Strings lines = NewLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(IsStamped(lines[0], " -> Ｄ＆Ｄファイルのチェックを開始")) << lines[0];
    EXPECT_EQ(lines[1], infected + " -> 感染");
    EXPECT_TRUE(IsStamped(lines[2], " -> Ｄ＆Ｄファイルのチェックを完了")) << lines[2];
    EXPECT_EQ(form->StatusBar.SimpleText(), "対象ファイル=1 : 感染=1");
    ExpectIdle();
    EXPECT_EQ(GlobalFlags(drop), static_cast<UINT>(GMEM_INVALID_HANDLE));
    EXPECT_EQ(ReadTestFile(infected), BodyAttributeSample());
}

// A drop during another long command would clear its stop request and end
// its busy state; it is refused and its handle released.
TEST_F(Form1Scan, DropWhileBusyIsRefused) {
    const std::string infected = tree.File("infected.htm", BodyAttributeSample());
    form->SetBusy(true);
    form->FStopRequested = true;
    form->StatusBar.SetPanelText("1 / 5");
    const HDROP drop = MakeDrop({infected, tree.Root()});
    Drop(drop);
    EXPECT_TRUE(NewLines().empty());
    EXPECT_TRUE(form->FStopRequested);
    EXPECT_TRUE(form->btnStop.Enabled());
    EXPECT_EQ(form->StatusBar.SimpleText(), "1 / 5");
    EXPECT_EQ(GlobalFlags(drop), static_cast<UINT>(GMEM_INVALID_HANDLE));
    form->SetBusy(false);
}

TEST_F(Form1Scan, StopButtonEndsTheCheckAfterOneMoreFile) {
    form->Painting.SetInterval(0);  // every status reaches the bar, where the user sees it
    for (int i = 0; i < 6; ++i) tree.File("p" + std::to_string(i) + ".htm");
    const Strings order = WalkOrder(tree.Root());
    // The user clicks the stop button when the status bar shows "1 / 6".
    const SentWatch stop([this](const CWPSTRUCT& call) {
        if (call.message == SB_SETTEXTA &&
            std::string("1 / 6") == reinterpret_cast<const char*>(call.lParam))
            PostMessageA(form->btnStop.Handle(), BM_CLICK, 0, 0);
    });
    Drop(MakeDrop({tree.Root()}));
    const Strings lines = NewLines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(Strings(lines.begin() + 1, lines.end() - 1),
              (Strings{order[0] + " -> 正常", order[1] + " -> 正常", order[2] + " -> 正常"}));
    EXPECT_EQ(form->StatusBar.SimpleText(), "対象ファイル=6 : 感染=0");
    ExpectIdle();
}

// Every file still gets its line and status, but the control is told at
// most once per interval, plus once at the end: never once per file.
TEST_F(Form1Scan, ALongCommandShowsItsLinesAndStatusAtThePaintPace) {
    constexpr int kFiles = 80;
    for (int i = 0; i < kFiles; ++i) tree.File("p" + std::to_string(i) + ".htm");
    const unsigned interval = form->Painting.Interval();
    ASSERT_GE(interval, 100u);
    int counts = 0, texts = 0;
    const SentWatch watch([&](const CWPSTRUCT& call) {
        counts += call.hwnd == form->ListBox1.Handle() && call.message == LVM_SETITEMCOUNT;
        texts += call.hwnd == form->StatusBar.Handle() && call.message == SB_SETTEXTA;
    });
    const ULONGLONG start = GetTickCount64();
    Drop(MakeDrop({tree.Root()}));
    const ULONGLONG elapsed = GetTickCount64() - start;
    // The timer may tick a clock step early; allow half an interval between showings.
    const auto bound = static_cast<int>(2 + elapsed / (interval / 2));
    EXPECT_LE(counts, bound) << elapsed << " ms";
    EXPECT_LE(texts, bound) << elapsed << " ms";
    EXPECT_EQ(NewLines().size(), kFiles + 2u);
    EXPECT_EQ(form->StatusBar.SimpleText(), "対象ファイル=80 : 感染=0");
}

TEST_F(Form1Scan, UnreadableDroppedFileGoesToTheErrorDialogAfterTheClosingPart) {
    const std::string locked = tree.File("locked.htm");
    const HeldFile writer(locked, GENERIC_WRITE, FILE_SHARE_WRITE);
    MessageBoxes boxes;
    const HDROP drop = MakeDrop({locked});
    Drop(drop);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.find(locked), std::string::npos) << boxes.shown[0].text;
    const Strings lines = NewLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(form->StatusBar.SimpleText(), "対象ファイル=1 : 感染=0");
    ExpectIdle();
    EXPECT_EQ(GlobalFlags(drop), static_cast<UINT>(GMEM_INVALID_HANDLE));
}

// The picker opens on the root of the Windows drive; the user then picks the
// fixture folder and confirms.
TEST_F(Form1Scan, RemoveFromDiskCleansTheChosenFolder) {
    const std::string page = tree.File("site\\page.htm", WholePageSample());
    const std::string clean = tree.File("site\\clean.htm", "<p>clean</p>\r\n");
    const std::string driveRoot = DriveOf(WindowsDirText()) + "\\";
    bool rootSelected = false;
    bool moved = false;
    DialogDriver driver(
        [&](HWND box) {
            const Strings branch = SelectedBranch(box);
            if (branch.empty()) return false;
            if (!moved) {
                rootSelected = branch[0].find(DriveOf(WindowsDirText())) != std::string::npos;
                if (!rootSelected) return false;
                SendMessageA(box, BFFM_SETSELECTIONA, TRUE,
                             reinterpret_cast<LPARAM>(tree.Root().c_str()));
                moved = true;
                return false;
            }
            return branch[0] == "qs_form";
        },
        PressOk);
    form->virusDestructionFile.Click();
    EXPECT_FALSE(driver.GaveUp());
    EXPECT_TRUE(rootSelected);
    EXPECT_EQ(form->FolderDlg.Title(), "駆除するフォルダを選択して下さい");
    EXPECT_EQ(form->FolderDlg.Root(), driveRoot);

    const Strings lines = NewLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(IsStamped(lines[0], " -> \"" + tree.Root() + "\"の駆除を実行")) << lines[0];
    EXPECT_EQ(Strings(lines.begin() + 1, lines.end() - 1),
              WalkOrder(tree.Root())[0] == page ? (Strings{page + " -> 駆除", clean + " -> 正常"})
                                                : (Strings{clean + " -> 正常", page + " -> 駆除"}));
    EXPECT_TRUE(IsStamped(lines[3], " -> \"" + tree.Root() + "\"の駆除を完了")) << lines[3];
    EXPECT_EQ(form->StatusBar.SimpleText(), "対象ファイル=2 : 感染=1 : 駆除=1 : 削除=0 : 失敗=0");
    EXPECT_EQ(ReadTestFile(page), "<p>after</p>\r\n");
    EXPECT_EQ(ReadTestFile(page + "_Redlof"), WholePageSample());
    ExpectIdle();
}

TEST_F(Form1Scan, CancelledPickerLeavesNoTrace) {
    form->StatusBar.SetPanelText("before");
    DialogDriver driver([](HWND) { return true; }, PressCancel);
    form->virusDestructionFile.Click();
    EXPECT_TRUE(NewLines().empty());
    EXPECT_EQ(form->StatusBar.SimpleText(), "before");
    ExpectIdle();
}

}  // namespace
