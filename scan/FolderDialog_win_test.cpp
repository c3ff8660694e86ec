// The folder picker: the shell's dialog driven by the test as a user would,
// pressing its buttons once the dialog shows what the test waits for.
#include "scan/FolderDialog_win.h"

#include <gtest/gtest.h>

#include "platform/WidePath_win.h"
#include "tests/DialogDriver_win.h"
#include "tests/ScanFixtures_win.h"
#include "tests/WideFixtures_win.h"

namespace {

class FolderDialog : public ::testing::Test {
  protected:
    // Makes the folders, each with an access time of now. Wine's shell keeps
    // a folder's last access time in the item it makes for the folder, and
    // the dialog finds the preselected folder by comparing the items it
    // parsed from the path with those it lists. Linux (relatime) moves the
    // access time of a folder that has changed since its last reading when
    // the dialog reads it between the two, so the items differed whenever
    // that move crossed the 2-second step of the stored time, and the
    // preselection was lost. An access time later than the last change
    // stays, as Windows, which by default does not keep access times, has it.
    void Folders(const std::string& relative) {
        tree.Folder(relative);
        // A little ahead: the system clock that gives "now" is coarser than
        // the one that stamps the changes.
        FILETIME now{};
        GetSystemTimeAsFileTime(&now);
        ULARGE_INTEGER ahead{{now.dwLowDateTime, now.dwHighDateTime}};
        ahead.QuadPart += 10'000'000ULL * 10;
        now = {ahead.LowPart, ahead.HighPart};
        const std::string root = tree.Path("").substr(0, tree.Path("").size() - 1);
        for (std::string path = tree.Path(relative); path.size() >= root.size();
             path.resize(path.rfind('\\'))) {
            const HANDLE folder =
                CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
            ASSERT_NE(folder, INVALID_HANDLE_VALUE) << path;
            SetFileTime(folder, nullptr, &now, nullptr);
            CloseHandle(folder);
        }
    }

    FixtureTree tree{"C:\\qs_pick"};
    TFolderDlg dialog{nullptr};
};

TEST_F(FolderDialog, PropertiesAreEmptyAfterConstruction) {
    EXPECT_EQ(dialog.Title(), "");
    EXPECT_EQ(dialog.Root(), "");
    EXPECT_EQ(dialog.FolderName(), L"");
}

TEST_F(FolderDialog, OpensWithRootSelectedAndReturnsTheChosenFolder) {
    Folders("sub\\deeper");
    dialog.SetTitle("駆除するフォルダを選択して下さい");
    dialog.SetRoot(tree.Path("sub\\deeper"));
    std::vector<std::string> branch;
    DialogDriver driver(
        [&](HWND box) {
            branch = SelectedBranch(box);
            return branch.size() >= 3 && branch[0] == "deeper";
        },
        PressOk);
    EXPECT_TRUE(dialog.Execute());
    EXPECT_FALSE(driver.GaveUp());
    EXPECT_EQ(dialog.FolderName(), WideFromAnsi(tree.Path("sub\\deeper")));
    ASSERT_GE(branch.size(), 3u);
    EXPECT_EQ(branch[1], "sub");
    EXPECT_EQ(branch[2], "qs_pick");
}

TEST_F(FolderDialog, DriveRootComesBackWithItsBackslash) {
    dialog.SetRoot("C:\\");
    DialogDriver driver(
        [&](HWND box) {
            const auto branch = SelectedBranch(box);
            return !branch.empty() && branch[0].find("C:") != std::string::npos;
        },
        PressOk);
    EXPECT_TRUE(dialog.Execute());
    EXPECT_FALSE(driver.GaveUp());
    EXPECT_EQ(dialog.FolderName(), L"C:\\");
}

TEST_F(FolderDialog, CancelAfterAChoiceGivesFalseAndAnEmptyName) {
    Folders("sub");
    dialog.SetRoot(tree.Path("sub"));
    {
        std::vector<std::string> branch;
        DialogDriver driver(
            [&](HWND box) {
                branch = SelectedBranch(box);
                return !branch.empty() && branch[0] == "sub";
            },
            PressOk);
        ASSERT_TRUE(dialog.Execute()) << (branch.empty() ? "-" : branch[0]) << branch.size();
    }
    ASSERT_EQ(dialog.FolderName(), WideFromAnsi(tree.Path("sub")));
    DialogDriver driver([](HWND) { return true; }, PressCancel);
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.FolderName(), L"");
}

// The chosen folder comes back by its real name, whatever the code page.
TEST_F(FolderDialog, FolderOutsideTheCodePageComesBackByItsRealName) {
    const std::wstring folder = WideFromAnsi(tree.Root()) + L"\\\u20acuro \ud55c";
    MakeFolders(folder);
    int polls = 0;
    DialogDriver driver(
        [&](HWND box) {
            const auto branch = SelectedBranch(box);
            if (!branch.empty() && branch[0] == "?uro ?") return true;
            // Wine drops a selection that arrives while it still fills its
            // tree; the user, too, would choose the folder again.
            if (polls++ % 10 == 0)
                SendMessageW(box, BFFM_SETSELECTIONW, TRUE,
                             reinterpret_cast<LPARAM>(folder.c_str()));
            return false;
        },
        PressOk);
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FolderName(), folder);
}

// Items outside the file system cannot be confirmed.
TEST_F(FolderDialog, OkIsDisabledForItemsOutsideTheFileSystem) {
    LPITEMIDLIST computer = nullptr;
    ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer), S_OK);
    bool okEnabled = true;
    bool asked = false;
    DialogDriver driver(
        [&](HWND box) {
            if (!asked) {
                SendMessageA(box, BFFM_SETSELECTIONA, FALSE, reinterpret_cast<LPARAM>(computer));
                asked = true;
                return false;
            }
            okEnabled = IsWindowEnabled(GetDlgItem(box, IDOK)) != FALSE;
            return true;
        },
        PressCancel);
    EXPECT_FALSE(dialog.Execute());
    EXPECT_FALSE(okEnabled);
    CoTaskMemFree(computer);
}

}  // namespace
