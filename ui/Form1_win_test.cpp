// The main window against the real controls: start-up, layout, menus, busy
// state, keys, errors escaping handlers, and a close while a command runs.
#include <windows.h>
#include <gtest/gtest.h>
// after <windows.h>, whose types it uses
#include <commctrl.h>

#include <functional>

#include "platform/Errors.h"
#include "tests/MessageBoxes_win.h"
#include "tests/WinFixtures_win.h"
#include "ui/Form1_win.h"
#include "ui/FormFixture_win_test.h"
#include "ui/SharedValues.h"

namespace {

// Fixture helpers that read the window's state straight from the Windows API rather than through
// the wrappers under test.
class Form1Test : public FormFixture {
  protected:
    // Bounds of a control in its parent's client coordinates.
    static RECT BoundsIn(const TWinControl& control) {
        RECT r{};
        GetWindowRect(control.Handle(), &r);
        // A RECT is two POINTs in a row, so mapping two points from screen coordinates converts
        // both corners into the parent's client coordinates.
        MapWindowPoints(nullptr, GetParent(control.Handle()), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    static std::string MenuText(HMENU menu, UINT position) {
        // Zero-filled, so a separator or a failed call yields an empty string.
        char text[256] = {};
        GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
        return text;
    }
    bool MenuGrayed(UINT position) const {
        // Positions are those of the menu bar: 0 is mnuFile, 1 mnuOption and 2 mnuHelp.
        return GetMenuState(GetMenu(form->Handle()), position, MF_BYPOSITION) & MF_GRAYED;
    }
    // A key typed at the focused control, through the message loop's pre-translation.
    void PressKey(WPARAM key, BYTE modifier = 0) {
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        BYTE held[256];
        std::copy(std::begin(keys), std::end(keys), held);
        // 0x80 is the pressed bit of a key-state entry, so the pre-translation reads the modifier
        // as held while the key is handled.
        if (modifier) held[modifier] = 0x80;
        SetKeyboardState(held);
        const HWND focus = GetFocus();
        // Posted, not sent, so the key passes through the message loop's pre-translation, where
        // Enter, Esc and marked letters become button presses; an lParam of 1 is a repeat count of
        // one.
        PostMessageA(focus ? focus : form->Handle(), WM_KEYDOWN, key, 1);
        Application.ProcessMessages();
        // The saved state is put back, so no modifier stays held for later tests.
        SetKeyboardState(keys);
    }
    void ShowWithLogFocused() {
        form->Show();
        SetFocus(form->ListBox1.Handle());
        ASSERT_EQ(GetFocus(), form->ListBox1.Handle());
    }
    static bool TopMost(const TForm1& f) {
        return GetWindowLongPtrA(f.Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST;
    }
};

TEST_F(Form1Test, StartUpFixesTheValuesAndChecksTheSystemBeforeTheWindowShows) {
    // FormCreate runs the check from inside the constructor, so its three lines are already in the
    // log while the window is still hidden.
    EXPECT_FALSE(IsWindowVisible(form->Handle()));
    const auto log = LogLines();
    ASSERT_EQ(log.size(), 3u);
    // rfind from position 0 matches only at the start, so each line is tested for its prefix
    // alone; what follows the arrow depends on the machine.
    EXPECT_EQ(log[0].rfind("レジストリをチェック -> ", 0), 0u) << log[0];
    EXPECT_EQ(log[1].rfind("フォルダのテンプレートをチェック -> ", 0), 0u) << log[1];
    EXPECT_EQ(log[2].rfind("OutlookExpressのテンプレートをチェック -> ", 0), 0u) << log[2];

    EXPECT_EQ(form->Caption(), "Quellspur");
    EXPECT_EQ(AppTitle, "Quellspur");
    EXPECT_EQ(Application.Title(), "Quellspur");
    EXPECT_EQ(TargetExtensions, ".HTM;.HTML;.VBS;.HTT;.ASP;.JSP;.PHP;.MHT;");
    EXPECT_EQ(LogTimeFormat, "yy/mm/dd hh:nn:ss");
    char windows[MAX_PATH] = {};
    GetWindowsDirectoryA(windows, MAX_PATH);
    EXPECT_EQ(WindowsDirText(), windows);

    EXPECT_TRUE(GetWindowLongPtrA(form->Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    // The window is owned by the application's own window, which carries the taskbar title.
    EXPECT_EQ(GetWindow(form->Handle(), GW_OWNER), Application.Handle());
    EXPECT_FALSE(form->FStopRequested);
    EXPECT_FALSE(form->btnStop.Enabled());
    EXPECT_TRUE(form->virusCheck.Enabled());
    // The watch starts switched off, with a one-second interval.
    EXPECT_FALSE(form->Timer1.Enabled());
    EXPECT_EQ(form->Timer1.Interval, 1000u);
}

// The start-up check fails on a marker value of the wrong type: its error is
// shown while the window is still hidden, and start-up completes.
TEST(Form1StartUpTest, AnErrorOfTheStartUpCheckIsShownAndStartUpGoesOn) {
    // A plain test rather than the fixture, because the error must happen inside a constructor the
    // test calls itself.
    Application.Initialize();
    RemoveMarkerValue();
    // A marker of DWORD type where the check reads text, which the check reports as an error.
    const RunKeyValue marker(REG_DWORD, std::string("\x01\0\0\0", 4));
    MessageBoxes boxes;
    bool visibleDuring = true;
    boxes.whileOpen = [&](HWND, const ShownBox&) {
        // Reads Form1, which the constructor sets before dispatching FormCreate, so the dialog can
        // see the window it belongs to.
        visibleDuring = Form1 && IsWindowVisible(Form1->Handle());
    };
    TForm1 form;
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "'Kernel32' のデータ型が不正です");
    EXPECT_EQ(boxes.shown[0].caption, "Quellspur");
    EXPECT_EQ(boxes.shown[0].owner, form.Handle());
    EXPECT_EQ(boxes.shown[0].icon, IDI_HAND);
    EXPECT_FALSE(visibleDuring);
    // Only the check's first line is written before the error ends it.
    ASSERT_EQ(form.ListBox1.Count(), 1);
    EXPECT_EQ(form.ListBox1.Line(0), "レジストリをチェック -> ");
    // FormCreate sets the title just before the check, so the title proves every earlier step ran.
    EXPECT_EQ(Application.Title(), "Quellspur") << "the steps before the check all ran";
    EXPECT_TRUE(form.virusCheck.Enabled());
}

TEST_F(Form1Test, TheApplicationTitleIsNotTheWindowCaption) {
    // The title is held by the application's window, so the form's caption stays as it is.
    Application.SetTitle("[定期検査中]");
    EXPECT_EQ(Application.Title(), "[定期検査中]");
    EXPECT_EQ(form->Caption(), "Quellspur");
    char text[64] = {};
    GetWindowTextA(Application.Handle(), text, sizeof text);
    EXPECT_STREQ(text, "[定期検査中]");
    // Restores the title so later tests start from the default.
    Application.SetTitle(AppTitle);
}

TEST_F(Form1Test, ControlsStandWhereTheLayoutPutsThem) {
    // At another dpi every size below would be scaled, so the test stops here.
    ASSERT_EQ(ScaleForDpi(96), 96) << "the positions below are for 96 dpi";
    RECT window{};
    GetWindowRect(form->Handle(), &window);
    EXPECT_EQ(window.right - window.left, 608);
    EXPECT_EQ(window.bottom - window.top, 213);
    // On a 1920-pixel-wide screen, for example, (1920 - 608) / 2 = 656.
    const int left = (GetSystemMetrics(SM_CXSCREEN) - 608) / 2;
    EXPECT_EQ(window.left, left) << "centred on the desktop";

    struct Case {
        const char* name;
        const TWinControl& control;
        HWND parent;
        RECT bounds;  // at the starting size; right edges follow the client width
        const char* text;
    };
    RECT client{};
    GetClientRect(form->Handle(), &client);
    const LONG width = client.right, height = client.bottom;
    const HWND panel = form->Panel1.Handle();
    // The form's rows stack from the bottom: 19 for the status bar and 40 for the panel leave
    // height - 59 to the log, and btnStop keeps its 121-pixel width 7 pixels from the right edge,
    // 472 to 593 at a width of 600.
    const Case cases[] = {
        {"ListBox1", form->ListBox1, form->Handle(), {0, 0, width, height - 59}, ""},
        {"Panel1", form->Panel1, form->Handle(), {0, height - 59, width, height - 19}, ""},
        {"StatusBar", form->StatusBar, form->Handle(), {0, height - 19, width, height}, ""},
        {"virusCheck", form->virusCheck, panel, {8, 8, 129, 33}, "感染チェック(&C)"},
        {"Label1", form->Label1, panel, {136, 12, 153, 29}, "→"},
        {"virusDestructionSystem",
         form->virusDestructionSystem,
         panel,
         {160, 8, 281, 33},
         "システムから駆除(&S)"},
        {"Label2", form->Label2, panel, {288, 12, 305, 29}, "→"},
        {"virusDestructionFile",
         form->virusDestructionFile,
         panel,
         {312, 8, 433, 33},
         "ディスクから駆除(&D)"},
        {"btnStop", form->btnStop, panel, {width - 128, 8, width - 7, 33}, "中止(&N)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetParent(c.control.Handle()), c.parent);
        const RECT r = BoundsIn(c.control);
        EXPECT_EQ(r.left, c.bounds.left);
        EXPECT_EQ(r.top, c.bounds.top);
        EXPECT_EQ(r.right, c.bounds.right);
        EXPECT_EQ(r.bottom, c.bounds.bottom);
        // Containers have no caption to compare.
        if (*c.text) {
            EXPECT_EQ(c.control.Caption(), c.text);
        }
    }
    EXPECT_EQ(width, 600) << "the list box is 600 wide at the design size";
    // Lets tab navigation go into the panel's buttons, which the tab order test depends on.
    EXPECT_TRUE(GetWindowLongPtrA(panel, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
}

TEST_F(Form1Test, FontsListBoxAndStatusBarHaveTheirSettings) {
    struct Case {
        const TWinControl& control;
        const char* face;
        LONG height;
    };
    // Negative heights are character heights in pixels, matching the sizes 13, 12 and 17 that the
    // constructor gives CreateShiftJisFont.
    const Case cases[] = {
        {form->ListBox1, "ＭＳ ゴシック", -13},  {form->virusCheck, "ＭＳ Ｐゴシック", -12},
        {form->btnStop, "ＭＳ Ｐゴシック", -12}, {form->Label1, "ＭＳ Ｐゴシック", -17},
        {form->Label2, "ＭＳ Ｐゴシック", -17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        const auto font =
            reinterpret_cast<HFONT>(SendMessageA(c.control.Handle(), WM_GETFONT, 0, 0));
        LOGFONTA info{};
        ASSERT_TRUE(GetObjectA(font, sizeof info, &info));
        EXPECT_STREQ(info.lfFaceName, c.face);
        EXPECT_EQ(info.lfHeight, c.height);
        EXPECT_EQ(info.lfCharSet, SHIFTJIS_CHARSET);
    }

    // An owner-data report with one headless column and extended selection.
    const HWND list = form->ListBox1.Handle();
    const auto style = GetWindowLongPtrA(list, GWL_STYLE);
    EXPECT_EQ(style & LVS_TYPEMASK, LVS_REPORT);
    EXPECT_TRUE(style & LVS_OWNERDATA);
    EXPECT_TRUE(style & LVS_NOCOLUMNHEADER);
    EXPECT_FALSE(style & LVS_SINGLESEL);
    // 1580 is the width CreateLayout sets; asking for column 1 fails with 0, so the report has
    // only one column.
    EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0), 1580);
    EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 1, 0), 0) << "one column";
    {
        // The line height is the log font's; 13 pixels with the font of the layout.
        const HDC dc = GetDC(list);
        const HGDIOBJ previous =
            SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(list, WM_GETFONT, 0, 0)));
        TEXTMETRICA metrics{};
        GetTextMetricsA(dc, &metrics);
        SelectObject(dc, previous);
        ReleaseDC(list, dc);
        RECT line{};
        // LVM_GETITEMRECT reads the kind of rectangle from the left field before filling the
        // rectangle in.
        line.left = LVIR_BOUNDS;
        ASSERT_TRUE(SendMessageA(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&line)));
        // The row is at least the font's 13 pixels, allowing up to two pixels beyond the font's
        // cell height.
        EXPECT_GE(line.bottom - line.top, 13);
        EXPECT_LE(line.bottom - line.top, metrics.tmHeight + 2);
    }

    const HWND bar = form->StatusBar.Handle();
    int edges[4] = {};
    // One part whose right edge of -1 runs to the end of the bar, so the bar shows a single text.
    EXPECT_EQ(SendMessageA(bar, SB_GETPARTS, 4, reinterpret_cast<LPARAM>(edges)), 1);
    EXPECT_EQ(edges[0], -1);
    EXPECT_TRUE(GetWindowLongPtrA(bar, GWL_STYLE) & SBARS_SIZEGRIP);
    EXPECT_EQ(form->StatusBar.SimpleText(),
              "ヒント ： ファイルまたはフォルダをＤ＆Ｄする事で、感染チェックのみ行えます");
}

// The log's face has one width for every character, as on Windows, so that
// its columns line up; the window's face is proportional.
TEST_F(Form1Test, TheLogFaceIsFixedPitchAndTheWindowFaceProportional) {
    const std::pair<const TWinControl&, bool> cases[] = {{form->ListBox1, true},
                                                         {form->virusCheck, false}};
    for (const auto& [control, fixedPitch] : cases) {
        const HWND window = control.Handle();
        const HDC dc = GetDC(window);
        const HGDIOBJ previous =
            SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(window, WM_GETFONT, 0, 0)));
        SIZE narrow{}, wide{};
        // In a fixed-pitch face, four narrow letters are as wide as four wide ones; in a
        // proportional face they differ.
        GetTextExtentPoint32A(dc, "iiii", 4, &narrow);
        GetTextExtentPoint32A(dc, "WWWW", 4, &wide);
        SelectObject(dc, previous);
        ReleaseDC(window, dc);
        EXPECT_EQ(narrow.cx == wide.cx, fixedPitch) << narrow.cx << " " << wide.cx;
    }
}

// The control shows the held lines after each of the commands' operations.
TEST_F(Form1Test, TheLogControlShowsTheHeldLinesAfterEveryOperation) {
    TLogView& log = form->ListBox1;
    // Reads the lines as the wrapper holds them, for comparison with LogLines after each step.
    const auto held = [&log] {
        std::vector<std::string> lines;
        for (int i = 0; i < log.Count(); ++i) lines.push_back(log.Line(i));
        return lines;
    };
    // After Clear, ReplaceLast adds the only line and InsertBeforeLast puts its line above it, as
    // the final text shows.
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"clear", [&] { log.Clear(); }},
        {"replace last", [&] { log.ReplaceLast("表示"); }},
        {"insert before last", [&] { log.InsertBeforeLast("ソフト"); }},
        {"append and repaint",
         [&] {
             log.Add("レジストリをチェック -> ");
             log.Update();
         }},
        {"complete", [&] { log.ReplaceLast("レジストリをチェック -> 正常"); }},
        {"insert above it", [&] { log.InsertBeforeLast("挿入"); }},
    };
    for (const auto& [name, step] : steps) {
        step();
        EXPECT_EQ(LogLines(), held()) << name;
    }
    EXPECT_EQ(LogText(log), "ソフト\r\n表示\r\n挿入\r\nレジストリをチェック -> 正常\r\n");
    SelectLines(0, 1);
    // Selecting two lines leaves LogText as it was: the length stays that of the whole text
    // checked just above.
    EXPECT_EQ(LogText(log).size(), 50u) << "selected lines change nothing";
    log.Clear();
    EXPECT_TRUE(LogLines().empty());
}

// Screen readers and other programs ask the control for the text, as they
// asked the list box; the wide form is the one they use.
TEST_F(Form1Test, TheControlGivesEveryLineToReadersWhole) {
    const std::string longLine = "C:\\" + std::string(600, 'a') + "\\表.htm -> 正常";
    SetLog({"レジストリをチェック -> 感染", longLine});
    const HWND list = form->ListBox1.Handle();
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);

    wchar_t wide[64] = {};
    LVITEMW item{};
    item.pszText = wide;
    item.cchTextMax = 64;
    // The wide call returns the character count of the first line, 10 + 4 + 2 = 16, not a byte
    // count.
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&item)), 16);
    EXPECT_STREQ(wide,
                 L"\x30ec\x30b8\x30b9\x30c8\x30ea\x3092\x30c1\x30a7\x30c3\x30af -> \x611f\x67d3");

    EXPECT_EQ(LogLines()[1], longLine) << "no line is cut at the control's own buffer length";
}

// A long command holds its changes back: none reaches the control before the
// interval has passed since the last showing, and the end of the command
// shows them all.
TEST_F(Form1Test, HeldChangesWaitForTheirTurnAndShowWhenTheHoldEnds) {
    const auto countShown = [this] {
        return SendMessageA(form->ListBox1.Handle(), LVM_GETITEMCOUNT, 0, 0);
    };
    const auto before = countShown();
    const std::string status = form->StatusBar.SimpleText();
    // An interval no test outlasts, so only the end of the hold can show the changes.
    form->Painting.SetInterval(60000);  // longer than any test runs
    {
        const TPaintPacer::Hold hold(form->Painting);
        form->ListBox1.Add("held");
        form->ListBox1.Update();
        form->SetStatusText("0 / 1");
        // Pumping the messages shows that no other path delivers the changes while the hold is on.
        Application.ProcessMessages();
        EXPECT_EQ(countShown(), before);
        EXPECT_EQ(form->StatusBar.SimpleText(), status);
    }
    // Leaving the block ends the hold, and the held line and status show together.
    EXPECT_EQ(countShown(), before + 1);
    EXPECT_EQ(LogLines().back(), "held");
    EXPECT_EQ(form->StatusBar.SimpleText(), "0 / 1");
}

// While a command goes on, the newest line and status show within an
// interval of the last showing, by the pacer's timer, without waiting for the
// end; the newest line is scrolled into view.
TEST_F(Form1Test, HeldChangesShowByTheTimerWhileTheCommandGoesOn) {
    const HWND list = form->ListBox1.Handle();
    // A short interval, so the pacer's timer ticks many times within the ten-second deadline.
    form->Painting.SetInterval(50);
    const TPaintPacer::Hold hold(form->Painting);
    for (int i = 0; i < 40; ++i) {
        form->ListBox1.Add("line " + std::to_string(i));
        form->SetStatusText(std::to_string(i) + " / 40");
    }
    const int count = form->ListBox1.Count();
    // Only the timer's tick can show them now; wait for it in the message loop.
    const ULONGLONG deadline = GetTickCount64() + 10000;
    while (SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) != count && GetTickCount64() < deadline) {
        // Sleeps until input arrives or 100 ms pass, so the wait does not spin while the pacer's
        // timer is due.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        Application.ProcessMessages();
    }
    // The hold is still on, so only the timer can have shown the lines.
    EXPECT_TRUE(form->Painting.Held());
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), count);
    EXPECT_EQ(LogLines().back(), "line 39");
    EXPECT_EQ(form->StatusBar.SimpleText(), "39 / 40");
    const auto top = SendMessageA(list, LVM_GETTOPINDEX, 0, 0);
    const auto perPage = SendMessageA(list, LVM_GETCOUNTPERPAGE, 0, 0);
    // The top visible index plus the rows per page reaches the count only if the last line is on
    // screen.
    EXPECT_GE(top + perPage, count) << "the newest line is in view";
}

TEST_F(Form1Test, TabGoesFromTheLogThroughTheEnabledButtons) {
    // Busy enables btnStop; re-enabling the three command buttons makes all four buttons reachable
    // by Tab.
    form->SetBusy(true);
    form->virusCheck.SetEnabled(true);  // every button enabled, to see the whole order
    form->virusDestructionSystem.SetEnabled(true);
    form->virusDestructionFile.SetEnabled(true);
    const HWND order[] = {form->ListBox1.Handle(),
                          form->virusCheck.Handle(),
                          form->virusDestructionSystem.Handle(),
                          form->virusDestructionFile.Handle(),
                          form->btnStop.Handle(),
                          form->ListBox1.Handle()};
    // Six entries give five steps; the last wraps from btnStop back to the log, and the labels are
    // never stopped at.
    for (size_t i = 0; i + 1 < std::size(order); ++i) {
        EXPECT_EQ(GetNextDlgTabItem(form->Handle(), order[i], FALSE), order[i + 1]) << i;
    }
}

TEST_F(Form1Test, MinimumSizeIsTheStartingSizeAndOnlyTheStopButtonFollowsTheRightEdge) {
    RECT start{};
    GetWindowRect(form->Handle(), &start);
    MINMAXINFO info{};
    // Sent directly, the message asks for the limits the window enforces while the user drags its
    // frame.
    SendMessageA(form->Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, start.right - start.left);
    EXPECT_EQ(info.ptMinTrackSize.y, start.bottom - start.top);
    EXPECT_EQ(form->MinSize.cx, start.right - start.left);
    EXPECT_EQ(form->MinSize.cy, start.bottom - start.top);

    const RECT check = BoundsIn(form->virusCheck), stop = BoundsIn(form->btnStop);
    const RECT list = BoundsIn(form->ListBox1);
    // 200 pixels wider and 100 taller: left-anchored buttons stay, btnStop moves right by 200, and
    // the log takes both the extra width and the extra height while the panel and status bar stay
    // at the bottom.
    SetWindowPos(form->Handle(), nullptr, 0, 0, start.right - start.left + 200,
                 start.bottom - start.top + 100, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(BoundsIn(form->virusCheck).left, check.left);
    EXPECT_EQ(BoundsIn(form->virusDestructionFile).left, 312);
    EXPECT_EQ(BoundsIn(form->btnStop).left, stop.left + 200);
    EXPECT_EQ(BoundsIn(form->btnStop).top, stop.top);
    EXPECT_EQ(BoundsIn(form->ListBox1).right, list.right + 200);
    EXPECT_EQ(BoundsIn(form->ListBox1).bottom, list.bottom + 100);
    RECT client{};
    GetClientRect(form->Handle(), &client);
    EXPECT_EQ(BoundsIn(form->StatusBar).bottom, client.bottom);
    EXPECT_EQ(BoundsIn(form->Panel1).bottom, BoundsIn(form->StatusBar).top);
}

TEST_F(Form1Test, MenusHoldTheirItemsAndHideTheTwoHiddenOnes) {
    const HMENU bar = GetMenu(form->Handle());
    ASSERT_EQ(GetMenuItemCount(bar), 3);
    // The option menu lists four of its six items, because N10 and SecCheck are built hidden;
    // separators read as empty text.
    const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
        {"ファイル(&F)",
         {"ログをコピーする(&C)", "ログを保存する(&S)...", "", "ログを消去する(&D)", "",
          "終了(&X)"}},
        {"オプション(&O)",
         {"常に最前面(&P)", "秒毎にチェックする(&C)", "バックアップを作成しない(&B)",
          "10KB以下のファイルを除外する(&N)"}},
        {"ヘルプ(&H)",
         {"テキストマニュアルを開く(&M)", "作者のホームページ(&H)", "", "バージョン情報(&A)..."}},
    };
    for (UINT m = 0; m < expected.size(); ++m) {
        EXPECT_EQ(MenuText(bar, m), expected[m].first);
        const HMENU popup = GetSubMenu(bar, static_cast<int>(m));
        ASSERT_EQ(GetMenuItemCount(popup), static_cast<int>(expected[m].second.size()));
        for (UINT i = 0; i < expected[m].second.size(); ++i) {
            EXPECT_EQ(MenuText(popup, i), expected[m].second[i]);
            // No item starts ticked, the self-ticking options included.
            EXPECT_FALSE(GetMenuState(popup, i, MF_BYPOSITION) & MF_CHECKED);
        }
    }
    EXPECT_FALSE(form->SecCheck.Visible);
    EXPECT_FALSE(form->N10.Visible);

    // The hidden item still runs its handler when clicked from code; a disabled one does not.
    int clicks = 0;
    form->SecCheck.OnClick = [&] { ++clicks; };
    form->SecCheck.Click();
    // Disabling the item stops the code click as well, so clicks stays at 1.
    form->SecCheck.SetEnabled(false);
    form->SecCheck.Click();
    EXPECT_EQ(clicks, 1);
}

TEST_F(Form1Test, OptionsTickThemselvesWhenChosenFromTheMenu) {
    const HMENU options = GetSubMenu(GetMenu(form->Handle()), 1);
    const auto choose = [&](UINT position) {
        // A WM_COMMAND with the item's id takes the same path as a choice from the open menu.
        SendMessageA(form->Handle(), WM_COMMAND, GetMenuItemID(options, static_cast<int>(position)),
                     0);
    };
    const auto ticked = [&](UINT position) {
        return (GetMenuState(options, position, MF_BYPOSITION) & MF_CHECKED) != 0;
    };
    const auto log = LogLines();
    // Position 2 is NotBackup and 3 is mnu10KB; neither has a handler, so only their ticks change.
    choose(2);
    choose(3);
    EXPECT_TRUE(form->NotBackup.Checked());
    EXPECT_TRUE(form->mnu10KB.Checked());
    EXPECT_TRUE(ticked(2));
    EXPECT_TRUE(ticked(3));
    EXPECT_EQ(LogLines(), log) << "ticking an option changes nothing at once";
    choose(2);
    EXPECT_FALSE(form->NotBackup.Checked());
    EXPECT_FALSE(ticked(2));

    // Position 0 is mnuOnTop, whose handler makes the window top-most from the new tick.
    choose(0);
    EXPECT_TRUE(form->mnuOnTop.Checked());
    EXPECT_TRUE(ticked(0));
    EXPECT_TRUE(TopMost(*form));
    choose(0);
    EXPECT_FALSE(form->mnuOnTop.Checked());
    EXPECT_FALSE(ticked(0));
    EXPECT_FALSE(TopMost(*form));
}

TEST_F(Form1Test, BusyStateSwitchesExactlyTheSevenItems) {
    const std::string caption = form->Caption();
    for (const bool busy : {true, false}) {
        SCOPED_TRACE(busy ? "busy" : "idle");
        // The stop request is set to the same value first, to show that SetBusy leaves it alone.
        form->FStopRequested = busy;
        form->SetBusy(busy);
        EXPECT_EQ(form->btnStop.Enabled(), busy);
        EXPECT_EQ(form->virusCheck.Enabled(), !busy);
        EXPECT_EQ(form->virusDestructionSystem.Enabled(), !busy);
        EXPECT_EQ(form->virusDestructionFile.Enabled(), !busy);
        // The three menus of the bar are grayed as a whole while busy.
        for (UINT menu = 0; menu < 3; ++menu) EXPECT_EQ(MenuGrayed(menu), busy) << menu;
        EXPECT_EQ(form->mnuFile.Enabled(), !busy);
        EXPECT_TRUE(form->mnuSecCheck.Enabled()) << "the watch can switch itself off";
        EXPECT_TRUE(form->ListBox1.Enabled());
        EXPECT_EQ(form->FStopRequested, busy) << "SetBusy leaves the stop request alone";
        EXPECT_EQ(form->Caption(), caption);
    }
}

TEST_F(Form1Test, ButtonsAnswerRealClicksOnlyWhileEnabled) {
    // The check writes three lines, as at start-up, so one run brings the log from 3 to 6.
    SendMessageA(form->virusCheck.Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(LogLines().size(), 6u) << "the check ran again";

    // Wine still reports a click on a disabled button; the window ignores it.
    SendMessageA(form->btnStop.Handle(), BM_CLICK, 0, 0);
    EXPECT_FALSE(form->FStopRequested);
    form->SetBusy(true);
    // While busy the check button is disabled and its click changes nothing, while btnStop now
    // takes its click.
    SendMessageA(form->virusCheck.Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(LogLines().size(), 6u);
    SendMessageA(form->btnStop.Handle(), BM_CLICK, 0, 0);
    EXPECT_TRUE(form->FStopRequested);
    EXPECT_EQ(LogLines().size(), 6u) << "stop only sets the request";
}

TEST_F(Form1Test, EnterRunsTheCheckAndEscStopsOnlyWhileBusy) {
    ShowWithLogFocused();
    PressKey(VK_ESCAPE);
    EXPECT_FALSE(form->FStopRequested) << "Esc while idle does nothing";
    PressKey(VK_RETURN);
    EXPECT_EQ(LogLines().size(), 6u) << "Enter with the log focused runs the check";
    // Enter with Shift, Ctrl or Alt held does not count as the dialog key, so none of these runs
    // the check again.
    for (const BYTE modifier : {VK_SHIFT, VK_CONTROL, VK_MENU}) {
        PressKey(VK_RETURN, modifier);
        EXPECT_EQ(LogLines().size(), 6u) << "no Enter with modifier " << int{modifier};
    }

    form->SetBusy(true);
    PressKey(VK_RETURN);
    EXPECT_EQ(LogLines().size(), 6u) << "the check button is disabled while busy";
    // Ctrl+Esc is not taken as the cancel key; only a plain Esc stops.
    PressKey(VK_ESCAPE, VK_CONTROL);
    EXPECT_FALSE(form->FStopRequested);
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(form->FStopRequested);
}

TEST_F(Form1Test, AFocusedButtonTakesEnterItself) {
    ShowWithLogFocused();
    form->SetBusy(true);
    SetFocus(form->btnStop.Handle());
    ASSERT_EQ(GetFocus(), form->btnStop.Handle());
    // The check button is enabled too, so a press of the default button would show in the log.
    form->virusCheck.SetEnabled(true);
    PressKey(VK_RETURN);
    EXPECT_TRUE(form->FStopRequested);
    EXPECT_EQ(LogLines().size(), 3u) << "not the default button";

    // The stop button loses the focus to the log when the command ends; Enter is the check's again.
    form->SetBusy(false);
    // Disabling the focused stop button hands the focus to the log, where Enter reaches the
    // default button again.
    EXPECT_EQ(GetFocus(), form->ListBox1.Handle());
    PressKey(VK_RETURN);
    EXPECT_EQ(LogLines().size(), 6u);
}

// Alt with the letter marked "&" presses a button; the menus have their own letters.
TEST_F(Form1Test, TheMarkedLetterPressesItsButton) {
    ShowWithLogFocused();
    int clicks = 0;
    form->virusCheck.OnClick = [&] { ++clicks; };
    // A stop click counts 100, so any stray stop press would show in the total.
    form->btnStop.OnClick = [&] { clicks += 100; };
    for (const char letter : {'c', 'n'}) {
        // Bit 29 of lParam is the context code saying Alt is down, as a real Alt+letter sends it.
        PostMessageA(form->ListBox1.Handle(), WM_SYSCHAR, static_cast<WPARAM>(letter), 1 << 29);
        Application.ProcessMessages();
    }
    EXPECT_EQ(clicks, 1) << "the stop button is disabled while idle";
}

// A long command starts from its focused button, which it disables: the focus
// goes to the log, so Enter during the command neither stops nor repeats anything.
TEST_F(Form1Test, TheButtonOfARunningCommandHandsTheFocusToTheLog) {
    ShowWithLogFocused();
    SetFocus(form->virusDestructionFile.Handle());
    form->SetBusy(true);
    // Disabling the focused button moves the focus to the log, so the Enter below goes to the
    // disabled default button and does nothing.
    EXPECT_EQ(GetFocus(), form->ListBox1.Handle());
    PressKey(VK_RETURN);
    EXPECT_FALSE(form->FStopRequested);
    EXPECT_EQ(LogLines().size(), 3u);
}

TEST_F(Form1Test, AnErrorEscapingAHandlerIsShownAndTheWindowGoesOn) {
    MessageBoxes boxes;
    // One error for three paths: a button click, a menu choice and a timer tick.
    const auto fail = [] { throw EFOpenError("ファイル C:\\x.htm は開けません"); };
    form->virusCheck.OnClick = fail;
    form->NotBackup.OnClick = fail;
    form->Timer1.OnTimer = fail;
    // The title is set to something other than the caption, to show which of the two the error
    // dialog uses.
    Application.SetTitle("[定期検査中]");

    SendMessageA(form->virusCheck.Handle(), BM_CLICK, 0, 0);
    // Position 2 of the option menu is NotBackup.
    SendMessageA(form->Handle(), WM_COMMAND,
                 GetMenuItemID(GetSubMenu(GetMenu(form->Handle()), 1), 2), 0);
    // Sent with Timer1's id, so WndProc dispatches it to OnTimer without a real timer running.
    SendMessageA(form->Handle(), WM_TIMER, form->Timer1.Id(), 0);
    ASSERT_EQ(boxes.shown.size(), 3u);
    for (const ShownBox& box : boxes.shown) {
        EXPECT_EQ(box.text, "ファイル C:\\x.htm は開けません");
        EXPECT_EQ(box.caption, "[定期検査中]") << "the caption is the application title";
        EXPECT_EQ(box.owner, form->Handle());
        EXPECT_EQ(box.icon, IDI_HAND);
    }
    EXPECT_TRUE(form->NotBackup.Checked()) << "the tick came before the handler failed";

    int clicks = 0;
    // A later click still reaches its handler, so the errors left the window working.
    form->virusCheck.OnClick = [&] { ++clicks; };
    SendMessageA(form->virusCheck.Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 1);
    Application.SetTitle(AppTitle);
}

TEST_F(Form1Test, TimerTicksReachTheirHandlerUntilDisabled) {
    int ticks = 0;
    form->Timer1.OnTimer = [&] { ++ticks; };
    // 10 ms, so two ticks come quickly; after disabling, 50 ms more with the messages pumped must
    // bring none.
    form->Timer1.Interval = 10;
    form->Timer1.SetEnabled(true);
    EXPECT_TRUE(PumpUntil([&] { return ticks >= 2; }));
    form->Timer1.SetEnabled(false);
    const int seen = ticks;
    Sleep(50);
    Application.ProcessMessages();
    EXPECT_EQ(ticks, seen);
}

TEST(TimerTest, ARefusedTimerRaisesItsError) {
    // A window made and destroyed at once, so its handle no longer names a window the timer can
    // attach to.
    const HWND gone =
        CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(gone);
    TTimer timer;
    timer.Attach(gone, 1);
    try {
        timer.SetEnabled(true);
        FAIL() << "no error";
    } catch (const EOutOfResources& error) {
        EXPECT_STREQ(error.what(), "タイマーを取得できません");
    }
    // The failed call leaves the timer off, which mnuSecCheckClick relies on by enabling the timer
    // before changing the title.
    EXPECT_FALSE(timer.Enabled());
}

TEST_F(Form1Test, ExitAsksTheLoopToEndAndLeavesTheWindow) {
    // Position 5 of the File menu is Exit1.
    SendMessageA(form->Handle(), WM_COMMAND,
                 GetMenuItemID(GetSubMenu(GetMenu(form->Handle()), 0), 5), 0);
    MSG msg;
    // Close ends the loop by posting WM_QUIT but leaves the window in place.
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_TRUE(IsWindow(form->Handle()));
}

// A close while a long command runs: the command goes on with a working window
// (its stop button included), and the loop ends once its handler returns.
TEST_F(Form1Test, ACloseWhileBusyEndsTheProgramAfterTheCommand) {
    struct {
        bool terminated = false, visible = false, stopped = false;
        int runs = 0;
    } during;
    // The handler stands in for a long command: busy, a close posted and pumped midway, then a
    // stop click, then idle again.
    form->virusCheck.OnClick = [&] {
        ++during.runs;
        form->SetBusy(true);
        form->FStopRequested = false;
        PostMessageA(form->Handle(), WM_CLOSE, 0, 0);
        Application.ProcessMessages();
        during.terminated = Application.Terminated();
        during.visible = IsWindowVisible(form->Handle());
        PostMessageA(form->btnStop.Handle(), BM_CLICK, 0, 0);
        Application.ProcessMessages();
        during.stopped = form->FStopRequested;
        form->SetBusy(false);
    };
    // Posted, so the click runs inside Run's loop rather than before it.
    PostMessageA(form->virusCheck.Handle(), BM_CLICK, 0, 0);
    Application.Run(*form);  // returns only when the loop ends

    // One run only: the loop ends after the handler returns, and no second click is processed.
    EXPECT_EQ(during.runs, 1);
    EXPECT_TRUE(during.terminated);
    EXPECT_TRUE(during.visible);
    EXPECT_TRUE(during.stopped);
    EXPECT_TRUE(Application.Terminated());
    // The window still exists after Run returns.
    EXPECT_TRUE(IsWindow(form->Handle()));
}

}  // namespace
