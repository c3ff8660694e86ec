// A fresh main window for each test, created as the program creates it.
#pragma once

#include <windows.h>
#include <gtest/gtest.h>
// after <windows.h>, whose types it uses
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/Form1_win.h"

class FormFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Application.Initialize();
        form = std::make_unique<TForm1>();
    }
    void TearDown() override { form.reset(); }

    // The log's lines as its control gives them to any reader: what is on the screen.
    std::vector<std::string> LogLines() const {
        const HWND list = form->ListBox1.Handle();
        const auto count = SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
        std::vector<std::string> lines;
        for (WPARAM i = 0; i < static_cast<WPARAM>(count); ++i) {
            std::string text(4096, '\0');
            LVITEMA item{};
            item.pszText = text.data();
            item.cchTextMax = static_cast<int>(text.size());
            text.resize(static_cast<size_t>(
                SendMessageA(list, LVM_GETITEMTEXTA, i, reinterpret_cast<LPARAM>(&item))));
            lines.push_back(text);
        }
        return lines;
    }
    void SetLog(const std::vector<std::string>& lines) {
        form->ListBox1.Clear();
        for (const auto& line : lines) form->ListBox1.Add(line);
    }
    // Selects lines of the log, as the user does with Shift or Ctrl.
    void SelectLines(int first, int last) {
        LVITEMA state{};
        state.stateMask = state.state = LVIS_SELECTED;
        for (int i = first; i <= last; ++i)
            SendMessageA(form->ListBox1.Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(i),
                         reinterpret_cast<LPARAM>(&state));
    }

    std::unique_ptr<TForm1> form;
};
