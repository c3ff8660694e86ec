// Helpers for tests that work on the real Windows file system and registry.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

// Writes the bytes to a file, replacing it; creates no folders.
void WriteTestFile(const std::string& path, std::string_view bytes);
// The bytes of a file, or "<missing>" when it cannot be read.
std::string ReadTestFile(const std::string& path);
// Creates the folder and its parents.
void MakeFolders(const std::string& path);
// Deletes a folder tree (files of any attributes); no error when it is missing.
void RemoveTree(const std::string& path);

// The Linux path of a Windows path of the prefix.
std::string UnixPathOf(const std::string& windowsPath);
// The Windows path of a Linux path.
std::string WindowsPathOf(const std::string& unixPath);
// The names in a folder, "." and ".." included, in the order in which the
// file system lists them.
std::vector<std::string> EntryNames(const std::string& folder);

// A file held open with the given access and sharing, as another program would: without
// FILE_SHARE_DELETE it cannot be deleted; a handle opened for writing keeps
// others from reading it.
class HeldFile {
  public:
    HeldFile(const std::string& path, DWORD access, DWORD share);
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    ~HeldFile() { CloseHandle(handle_); }

  private:
    HANDLE handle_;
};

// The marker value of the machine-wide Run key in one registry view
// (KEY_WOW64_64KEY or KEY_WOW64_32KEY), written for one test and removed after it.
class RunKeyValue {
  public:
    RunKeyValue(DWORD type, std::string_view data, REGSAM view = KEY_WOW64_64KEY);
    RunKeyValue(const RunKeyValue&) = delete;
    RunKeyValue& operator=(const RunKeyValue&) = delete;
    ~RunKeyValue();
};

// Removes any marker value left in the Run key of either view, so a test starts without one.
void RemoveMarkerValue();
// True when the Run key of that view holds a marker value of any type and size.
bool MarkerPresent(REGSAM view = KEY_WOW64_64KEY);
