// TFolderDlg: the shell's folder-browse dialog with a prompt and a folder that
// is selected when the dialog opens.
#pragma once

#include <windows.h>

#include <string>

class TWinControl;

class TFolderDlg {
  public:
    // All three properties are empty after construction.
    explicit TFolderDlg(TWinControl* owner);

    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& value) { FTitle = value; }
    // The folder selected when the dialog opens; empty: no preselection.
    const std::string& Root() const { return FRoot; }
    void SetRoot(const std::string& value) { FRoot = value; }
    // The chosen folder as the file system names it: a drive root with its
    // backslash, other folders without; empty after a cancel.
    const std::wstring& FolderName() const { return FFolderName; }

    // Shows the dialog modally over the owner; true when a folder of the file
    // system was chosen.
    bool Execute();

  private:
    static int CALLBACK BrowseCallback(HWND dialog, UINT message, LPARAM param, LPARAM data);

    TWinControl* owner_;
    std::string FTitle, FRoot;
    std::wstring FFolderName;
};
