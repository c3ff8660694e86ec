// The save dialog of the layer against the system's dialog.
#include <windows.h>
#include <gtest/gtest.h>
// after <windows.h>, whose types they use
#include <commdlg.h>
#include <dlgs.h>

#include <functional>

#include "platform/Controls_win.h"
#include "tests/MessageBoxes_win.h"

namespace {

// GetTempPathA returns the folder with a trailing backslash, so the name is appended directly.
std::string TempPath(const char* name) {
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    return std::string(folder) + name;
}

// Reads item index of cmb1, the dialog's file-type list, into a 256-byte buffer.
std::string ComboText(HWND box, int index) {
    char text[256] = {};
    SendDlgItemMessageA(box, cmb1, CB_GETLBTEXT, static_cast<WPARAM>(index),
                        reinterpret_cast<LPARAM>(text));
    return text;
}

// Runs an action on a dialog from the dialog's own message loop.
class Later {
  public:
    // A message-only window (HWND_MESSAGE) that is never shown but still receives posted messages
    // on this thread.
    explicit Later(std::function<void(HWND)> action) : action_(std::move(action)) {
        window_ = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                                  nullptr);
        // The pointer is stored before Proc replaces the window procedure, so any WM_APP that Proc
        // sees can already find its object.
        SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc));
    }
    // Copying is deleted because the window holds the address of this object.
    Later(const Later&) = delete;
    Later& operator=(const Later&) = delete;
    ~Later() { DestroyWindow(window_); }
    // Queues the action with the dialog handle in lParam; it runs once the dialog's modal loop
    // dispatches it, not during this call.
    void Post(HWND dialog) const {
        PostMessageA(window_, WM_APP, 0, reinterpret_cast<LPARAM>(dialog));
    }

  private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message != WM_APP) return DefWindowProcA(window, message, wParam, lParam);
        reinterpret_cast<Later*>(GetWindowLongPtrA(window, GWLP_USERDATA))
            ->action_(reinterpret_cast<HWND>(lParam));
        return 0;
    }
    std::function<void(HWND)> action_;
    HWND window_;
};

// "ポ" ends in the byte of "|": the filter keeps it as part of the label.
constexpr char kFilter[] =
    "レポート(*.txt)|*.txt|ログファイル(*.log)|*.log|すべてのファイル(*.*)|*.*";

TEST(SaveDialogTest, ReturnsTheTypedNameAsItIsWithoutAskingToOverwrite) {
    Application.Initialize();
    // The file is created first so the name names an existing file, which a plain save dialog
    // would ask about overwriting.
    const std::string path = TempPath("qs-save-dialog");  // no extension is added
    const HANDLE existing =
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(existing, INVALID_HANDLE_VALUE);
    CloseHandle(existing);

    TSaveDialog dialog;
    dialog.Title = "ログを保存する";
    dialog.Filter = kFilter;
    // FilterIndex counts from 1, so 2 should show as combo selection 1.
    dialog.FilterIndex = 2;
    dialog.FileName = "Redlof.txt";
    MessageBoxes boxes;
    struct {
        int count = 0, selected = -1;
        std::string first, second, name;
    } seen;
    // The dialog fills its type list after it first activates: read it from a
    // message that the dialog's loop handles before the answer.
    const Later later([&](HWND box) {
        seen.count = static_cast<int>(SendDlgItemMessageA(box, cmb1, CB_GETCOUNT, 0, 0));
        seen.selected = static_cast<int>(SendDlgItemMessageA(box, cmb1, CB_GETCURSEL, 0, 0));
        seen.first = ComboText(box, 0);
        seen.second = ComboText(box, 1);
        char name[MAX_PATH] = {};
        SendMessageA(box, CDM_GETSPEC, MAX_PATH, reinterpret_cast<LPARAM>(name));
        seen.name = name;
        // Sets the name in both edt1 and cmb13, whichever of the two name controls this dialog
        // style uses.
        SendMessageA(box, CDM_SETCONTROLTEXT, edt1, reinterpret_cast<LPARAM>(path.c_str()));
        SendMessageA(box, CDM_SETCONTROLTEXT, cmb13, reinterpret_cast<LPARAM>(path.c_str()));
    });
    // Each box the hook sees posts the reading step; the dialog is expected to be the only box.
    boxes.whileOpen = [&](HWND box, const ShownBox&) { later.Post(box); };
    ASSERT_TRUE(dialog.Execute(nullptr));
    // A second box here would mean the dialog asked about replacing the file.
    ASSERT_EQ(boxes.shown.size(), 1u) << "no question about the existing file";
    EXPECT_EQ(boxes.shown[0].caption, "ログを保存する");
    EXPECT_EQ(seen.count, 3);
    EXPECT_EQ(seen.selected, 1);
    EXPECT_EQ(seen.first, "レポート(*.txt)");
    EXPECT_EQ(seen.second, "ログファイル(*.log)");
    EXPECT_EQ(seen.name, "Redlof.txt");
    EXPECT_EQ(dialog.FileName, path);
    EXPECT_EQ(dialog.FilterIndex, 2);
    DeleteFileA(path.c_str());
}

TEST(SaveDialogTest, CancelLeavesTheSettingsAlone) {
    Application.Initialize();
    TSaveDialog dialog;
    dialog.Filter = kFilter;
    dialog.FileName = "Redlof.txt";
    MessageBoxes boxes;
    // Cancelling must leave FileName as set and FilterIndex at 1, the value it has when never set.
    boxes.answer = [](const ShownBox&) { return IDCANCEL; };
    EXPECT_FALSE(dialog.Execute(nullptr));
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(dialog.FileName, "Redlof.txt");
    EXPECT_EQ(dialog.FilterIndex, 1);
}

}  // namespace
