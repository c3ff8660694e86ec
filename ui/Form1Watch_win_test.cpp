#include <windows.h>
#include <gtest/gtest.h>

#include "tests/MessageBoxes_win.h"
#include "tests/WinFixtures_win.h"
#include "ui/Form1_win.h"
#include "ui/FormFixture_win_test.h"
#include "ui/SharedValues.h"

namespace {

bool TopMost(const TForm1& form) {
    return (GetWindowLongPtrA(form.Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

class WatchTest : public FormFixture {
  protected:
    void SetUp() override {
        RemoveMarkerValue();
        FormFixture::SetUp();
        logBefore = LogLines();
    }
    void TearDown() override {
        if (form->mnuSecCheck.Checked()) form->mnuSecCheck.Click();
        FormFixture::TearDown();
        RemoveMarkerValue();
    }

    std::vector<std::string> logBefore;
};

TEST_F(WatchTest, SwitchingOnAndOffChangesOnlyTheTimerAndTheTaskbarTitle) {
    MessageBoxes boxes;
    ASSERT_EQ(Application.Title(), AppTitle);
    form->mnuSecCheck.Click();
    EXPECT_TRUE(form->mnuSecCheck.Checked());
    EXPECT_TRUE(form->Timer1.Enabled());
    EXPECT_EQ(Application.Title(), "[定期検査中]");
    EXPECT_EQ(form->Caption(), AppTitle);

    form->mnuSecCheck.Click();
    EXPECT_FALSE(form->mnuSecCheck.Checked());
    EXPECT_FALSE(form->Timer1.Enabled());
    EXPECT_EQ(Application.Title(), AppTitle);
    EXPECT_EQ(LogLines(), logBefore);
    EXPECT_TRUE(boxes.shown.empty());
}

// The alarm, with and without the always-on-top option: switched off before
// the box shows, the window top-most while it is open, and afterwards top-most
// only when the option says so.
TEST_F(WatchTest, TheMarkerRaisesTheAlarmOneTickAfterSwitchingOn) {
    for (const bool onTop : {false, true}) {
        SCOPED_TRACE(onTop ? "always on top" : "normal");
        if (form->mnuOnTop.Checked() != onTop) form->mnuOnTop.Click();
        const RunKeyValue marker(REG_SZ, "C:\\WINDOWS\\System\\Kernel.dll");

        MessageBoxes boxes;
        struct {
            bool checked, timer, topMost;
            std::string title;
        } during{};
        boxes.whileOpen = [&](HWND, const ShownBox&) {
            during = {form->mnuSecCheck.Checked(), form->Timer1.Enabled(), TopMost(*form),
                      Application.Title()};
        };
        form->mnuSecCheck.Click();
        Application.ProcessMessages();
        EXPECT_TRUE(boxes.shown.empty()) << "the first test comes one interval later";

        ASSERT_TRUE(PumpUntil([&] { return !boxes.shown.empty(); }));
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, "Redlof.A に感染しました！！");
        EXPECT_EQ(boxes.shown[0].caption, AppTitle);
        EXPECT_EQ(boxes.shown[0].icon, IDI_HAND);
        EXPECT_EQ(boxes.shown[0].owner, form->Handle());
        EXPECT_FALSE(during.checked);
        EXPECT_FALSE(during.timer);
        EXPECT_TRUE(during.topMost);
        EXPECT_EQ(during.title, AppTitle);

        EXPECT_FALSE(form->mnuSecCheck.Checked());
        EXPECT_FALSE(form->Timer1.Enabled());
        EXPECT_EQ(Application.Title(), AppTitle);
        EXPECT_EQ(TopMost(*form), onTop);
        EXPECT_EQ(LogLines(), logBefore);
    }
}

TEST_F(WatchTest, AMarkerWithoutTextRaisesNoAlarm) {
    const RunKeyValue marker(REG_SZ, "");
    MessageBoxes boxes;
    form->mnuSecCheck.Click();
    form->SecCheckClick();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(form->mnuSecCheck.Checked());
    EXPECT_TRUE(form->Timer1.Enabled());
}

// A marker of the wrong type is an error for the default error dialog; while
// that dialog is open no further tick runs, and the watch stays on.
TEST_F(WatchTest, AMarkerOfAnotherTypeShowsTheErrorAndKeepsWatching) {
    const RunKeyValue marker(REG_DWORD, std::string("\1\0\0\0", 4));
    MessageBoxes boxes;
    bool timerDuring = true;
    boxes.whileOpen = [&](HWND, const ShownBox&) { timerDuring = form->Timer1.Enabled(); };
    form->mnuSecCheck.Click();
    form->SecCheckClick();

    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "'Kernel32' のデータ型が不正です");
    EXPECT_EQ(boxes.shown[0].caption, "[定期検査中]");
    EXPECT_FALSE(timerDuring);
    EXPECT_TRUE(form->mnuSecCheck.Checked());
    EXPECT_TRUE(form->Timer1.Enabled());
    EXPECT_EQ(Application.Title(), "[定期検査中]");
}

// The watch reads the Run key anew at each tick: a marker that appears, in
// either view, while it runs raises the alarm at the next tick, and one that
// is there without text raises none.
TEST_F(WatchTest, AMarkerWrittenWhileWatchingRaisesTheAlarmInEitherView) {
    for (const REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
        SCOPED_TRACE(view == KEY_WOW64_32KEY ? "32-bit view" : "64-bit view");
        MessageBoxes boxes;
        form->mnuSecCheck.Click();
        {
            const RunKeyValue empty(REG_SZ, std::string(1, '\0'), view);
            EXPECT_FALSE(PumpUntil([&] { return !boxes.shown.empty(); }, 2500));
        }
        const RunKeyValue marker(REG_EXPAND_SZ, "%TEMP%\\x.vbs", view);
        ASSERT_TRUE(PumpUntil([&] { return !boxes.shown.empty(); }));
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, "Redlof.A に感染しました！！");
        EXPECT_FALSE(form->mnuSecCheck.Checked());
        EXPECT_FALSE(form->Timer1.Enabled());
    }
}

}  // namespace
