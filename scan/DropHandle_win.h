// The shell's handle of a set of dropped paths, released when it goes.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

class DropHandle {
  public:
    explicit DropHandle(HDROP drop) : drop_(drop) {}
    DropHandle(const DropHandle&) = delete;
    DropHandle& operator=(const DropHandle&) = delete;
    ~DropHandle() { DragFinish(drop_); }

    // The dropped paths in the shell's order, each read whole, however long.
    std::vector<std::wstring> Paths() const;

  private:
    HDROP drop_;
};
