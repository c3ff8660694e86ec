/*
 * Tests the main window's log and help commands on a FormFixture form. A MessageBoxes made before
 * each command answers every dialog it shows and records its caption, text, icon and owner. The
 * save tests work in a fresh temp folder made current, read the dialog's name and filter while it
 * is open, and read the written file back. The manual tests place or remove the manual file beside
 * the test program. They redirect the .txt open command to a copy, so the file the shell was asked
 * to open can be checked.
 */
#include <windows.h>
#include <gtest/gtest.h>

#include "platform/ClipboardText_win_test.h"
#include "tests/MessageBoxes_win.h"
#include "tests/WinFixtures_win.h"
#include "ui/FormFixture_win_test.h"

namespace {

using LogCommandsTest = FormFixture;

std::string TempFolder(const std::string& name) {
    char temp[MAX_PATH];
    // GetTempPathA returns a folder ending in a backslash, so the name is appended directly.
    GetTempPathA(MAX_PATH, temp);
    return std::string(temp) + name;
}

std::string ProgramFolder() {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder = path;
    // Keeps the trailing backslash, so a file name can be appended.
    return folder.substr(0, folder.rfind('\\') + 1);
}

TEST_F(LogCommandsTest, CopyPutsEveryLineOnTheClipboardWhateverIsSelected) {
    SetLog({"レジストリをチェック -> 感染", "C:\\表\\index.htm -> 駆除"});
    // Only the second line is selected, yet both lines must reach the clipboard. An empty log then
    // gives empty clipboard text.
    SelectLines(1, 1);
    form->mnuLogCopyClick();
    EXPECT_EQ(ClipboardText(), "レジストリをチェック -> 感染\r\nC:\\表\\index.htm -> 駆除\r\n");
    EXPECT_EQ(form->ListBox1.Count(), 2);

    SetLog({});
    form->mnuLogCopyClick();
    EXPECT_EQ(ClipboardText(), "");
}

TEST_F(LogCommandsTest, ClearRemovesEveryLineAndNothingElse) {
    SetLog({"a -> 正常", "b -> 感染", "c -> 駆除"});
    // The status text is taken first to prove clearing leaves it unchanged.
    const std::string status = form->StatusBar.SimpleText();
    form->mnuLogDeleteClick();
    EXPECT_EQ(form->ListBox1.Count(), 0);
    EXPECT_EQ(form->StatusBar.SimpleText(), status);
}

// The save dialog opens in the current folder with "Redlof.txt" as the name;
// pressing OK there saves to that folder.
class SaveTest : public FormFixture {
  protected:
    void SetUp() override {
        FormFixture::SetUp();
        folder = TempFolder("qs_save_test");
        // Removing and then creating the folder gives each test an empty folder.
        RemoveTree(folder);
        MakeFolders(folder);
        GetCurrentDirectoryA(MAX_PATH, previous);
        // The dialog opens in the current folder, so making this folder current puts the default
        // name there.
        SetCurrentDirectoryA(folder.c_str());
        target = folder + "\\Redlof.txt";
    }
    void TearDown() override {
        // The old current folder is restored before the tree is removed, since Windows cannot
        // delete a folder that is some process's current directory.
        SetCurrentDirectoryA(previous);
        RemoveTree(folder);
        FormFixture::TearDown();
    }

    // Runs the command, answering the save dialog with `button`; the other
    // boxes shown are left in `boxes.shown` after the dialog's entry.
    void Save(MessageBoxes& boxes, int button = IDOK) {
        // Only the save dialog gets the chosen button; any other box, such as the error box, gets
        // OK.
        boxes.answer = [&](const ShownBox& box) {
            return box.caption == "ログを保存する" ? button : IDOK;
        };
        boxes.whileOpen = [&](HWND box, const ShownBox& seen) {
            if (seen.caption != "ログを保存する") return;
            char name[MAX_PATH] = {};
            // The name box is an edit (edt1) or a combo box (cmb13) by dialog version.
            if (!GetDlgItemTextA(box, 0x480, name, sizeof name))
                GetDlgItemTextA(box, 0x47C, name, sizeof name);
            dialogName = name;
            // Captured while the dialog is open, so these are the values the command set before
            // Execute.
            dialogFilter = form->SaveDialog.Filter;
            dialogFilterIndex = form->SaveDialog.FilterIndex;
            if (pickFilter < 0) return;
            // As a user's choice in the type list: queued before the answer.
            const HWND types = GetDlgItem(box, 0x470);  // cmb1
            // CB_SETCURSEL alone sends no notification. CBN_SELENDOK is posted as well so the
            // dialog handles it as a user's selection.
            PostMessageA(types, CB_SETCURSEL, static_cast<WPARAM>(pickFilter), 0);
            PostMessageA(box, WM_COMMAND, MAKEWPARAM(0x470, CBN_SELENDOK),
                         reinterpret_cast<LPARAM>(types));
        };
        form->mnuLogSaveClick();
    }

    char previous[MAX_PATH] = {};
    std::string folder, target, dialogName, dialogFilter;
    int dialogFilterIndex = 0;
    int pickFilter = -1;  // the type the user picks in the dialog, from 0; -1: none
};

TEST_F(SaveTest, SavesTheTextFormUnderTheDefaultName) {
    // Three cases: no file yet; a longer existing file of 3000 bytes replaced by a shorter log;
    // and an empty log giving an empty file.
    const struct {
        std::vector<std::string> log;
        std::string before, after;
    } cases[] = {
        {{"12/12/15 09:05:07 -> \"C:\\web\"の駆除を実行", "C:\\web\\表.htm -> 駆除"},
         "<missing>",
         "12/12/15 09:05:07 -> \"C:\\web\"の駆除を実行\r\nC:\\web\\表.htm -> 駆除\r\n"},
        // An existing file is replaced without a question.
        {{"a -> 正常"}, std::string(3000, 'x'), "a -> 正常\r\n"},
        {{}, "old log\r\n", ""},
    };
    for (const auto& c : cases) {
        // The "<missing>" case writes nothing. Later cases write their own old content over the
        // same target.
        if (c.before != "<missing>") WriteTestFile(target, c.before);
        SetLog(c.log);
        // Each case builds its own MessageBoxes inside the loop body. It is destroyed before the
        // next one, since only one may live per thread.
        MessageBoxes boxes;
        Save(boxes);
        ASSERT_EQ(boxes.shown.size(), 1u) << "only the save dialog";
        EXPECT_EQ(boxes.shown[0].caption, "ログを保存する");
        EXPECT_EQ(dialogName, "Redlof.txt");
        EXPECT_EQ(
            dialogFilter,
            "テキストファイル(*.txt)|*.txt|ログファイル(*.log)|*.log|すべてのファイル(*.*)|*.*");
        // FilterIndex counts from 1, so 1 is the text files entry.
        EXPECT_EQ(dialogFilterIndex, 1);
        EXPECT_EQ(ReadTestFile(target), c.after);
        EXPECT_EQ(form->ListBox1.Count(), static_cast<int>(c.log.size()));
    }
}

TEST_F(SaveTest, TheFilterTheUserPickedStaysPickedNextTime) {
    SetLog({"a -> 正常"});
    {
        MessageBoxes boxes;
        pickFilter = 1;  // log files
        Save(boxes);
    }
    EXPECT_EQ(dialogFilterIndex, 1);
    // The pick of index 1 from 0 reads back as FilterIndex 2, and the form keeps it.
    EXPECT_EQ(form->SaveDialog.FilterIndex, 2);
    EXPECT_EQ(ReadTestFile(target), "a -> 正常\r\n");

    pickFilter = -1;
    MessageBoxes boxes;
    Save(boxes);
    // The second dialog opens with the picked log filter, while the name stays the default.
    EXPECT_EQ(dialogFilterIndex, 2);
    EXPECT_EQ(dialogName, "Redlof.txt");
    EXPECT_EQ(dialogFilter,
              "テキストファイル(*.txt)|*.txt|ログファイル(*.log)|*.log|すべてのファイル(*.*)|*.*");
}

TEST_F(SaveTest, CancelChangesNothing) {
    SetLog({"a -> 正常"});
    MessageBoxes boxes;
    Save(boxes, IDCANCEL);
    // Only the dialog is shown, and no file is created.
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(ReadTestFile(target), "<missing>");
}

TEST_F(SaveTest, AFileThatCannotBeWrittenGivesTheErrorBox) {
    WriteTestFile(target, "old log\r\n");
    // The read-only attribute makes the write fail. The error box is then the second box shown.
    SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY);
    SetLog({"a -> 正常"});
    MessageBoxes boxes;
    Save(boxes);
    ASSERT_EQ(boxes.shown.size(), 2u);
    // The error text is "> ", the path, a blank line, then the message.
    EXPECT_EQ(boxes.shown[1].text, "> " + target + "\r\n\r\nログが保存できませんでした");
    EXPECT_EQ(boxes.shown[1].caption, "ファイル書き込みエラー");
    // MB_ICONWARNING shows the exclamation icon.
    EXPECT_EQ(boxes.shown[1].icon, IDI_EXCLAMATION);
    EXPECT_EQ(boxes.shown[1].owner, form->Handle());
    // The old content stays because the file could not be replaced.
    EXPECT_EQ(ReadTestFile(target), "old log\r\n");
    EXPECT_EQ(form->ListBox1.Count(), 1);
}

// Opens .txt files with a command that copies the opened file to `copy`, so
// the test sees which file the shell was asked to open.
class TextFilesCopiedTo {
  public:
    explicit TextFilesCopiedTo(const std::string& copy) {
        SetDefault(".txt", "QsManualTest");
        // The shell replaces %1 with the path it opens, and cmd copies that file to `copy`.
        SetDefault("QsManualTest\\shell\\open\\command",
                   "C:\\windows\\system32\\cmd.exe /c copy \"%1\" \"" + copy + "\"");
    }
    TextFilesCopiedTo(const TextFilesCopiedTo&) = delete;
    TextFilesCopiedTo& operator=(const TextFilesCopiedTo&) = delete;
    ~TextFilesCopiedTo() {
        RegDeleteTreeA(HKEY_CLASSES_ROOT, "QsManualTest");
        RegDeleteTreeA(HKEY_CLASSES_ROOT, ".txt");
    }

  private:
    static void SetDefault(const std::string& key, const std::string& value) {
        // The size includes the terminating null of the string.
        RegSetKeyValueA(HKEY_CLASSES_ROOT, key.c_str(), nullptr, REG_SZ, value.c_str(),
                        static_cast<DWORD>(value.size() + 1));
    }
};

class ManualTest : public FormFixture {
  protected:
    void SetUp() override {
        FormFixture::SetUp();
        manual = ProgramFolder() + "Quellspur.txt";
        // RemoveTree and DeleteFileA together clear either a folder or a file at the manual's
        // path.
        RemoveTree(manual);
        DeleteFileA(manual.c_str());
    }
    void TearDown() override {
        RemoveTree(manual);
        DeleteFileA(manual.c_str());
        FormFixture::TearDown();
    }

    std::string manual;
};

TEST_F(ManualTest, AMissingManualGivesTheBoxWithItsFullPath) {
    // The second pass puts a folder where the manual should be; it must still be reported as not
    // found.
    for (const bool folderInItsPlace : {false, true}) {
        if (folderInItsPlace) MakeFolders(manual);
        MessageBoxes boxes;
        form->XTH1Click();
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, "> " + manual + "\r\n\r\nマニュアルが見つかりません");
        EXPECT_EQ(boxes.shown[0].caption, "ファイルオープンエラー");
        EXPECT_EQ(boxes.shown[0].icon, IDI_EXCLAMATION);
        EXPECT_EQ(boxes.shown[0].owner, form->Handle());
    }
}

TEST_F(ManualTest, TheManualBesideTheProgramIsOpened) {
    const std::string copy = TempFolder("qs_manual_opened.txt");
    DeleteFileA(copy.c_str());
    WriteTestFile(manual, "マニュアル\r\n");
    const TextFilesCopiedTo opener(copy);
    MessageBoxes boxes;
    form->XTH1Click();
    // ShellExecute returns before the copy runs. Messages are pumped until the copy holds the
    // manual's bytes, for at most the default 20 seconds.
    EXPECT_TRUE(PumpUntil([&] { return ReadTestFile(copy) == "マニュアル\r\n"; }));
    // Opening the manual shows no box.
    EXPECT_TRUE(boxes.shown.empty());
    DeleteFileA(copy.c_str());
}

TEST_F(LogCommandsTest, TheVersionBoxNamesTheVersion) {
    MessageBoxes boxes;
    form->About1Click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    // "Quellspur Ver_1.00" plus CRLF is 20 characters. A second line must follow them.
    EXPECT_EQ(boxes.shown[0].text.substr(0, 20), "Quellspur Ver_1.00\r\n");
    EXPECT_GT(boxes.shown[0].text.size(), 20u);
    EXPECT_EQ(boxes.shown[0].caption, "バージョン情報");
    // MB_ICONINFORMATION shows the asterisk icon.
    EXPECT_EQ(boxes.shown[0].icon, IDI_ASTERISK);
}

}  // namespace
