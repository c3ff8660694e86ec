/*
 * Checks SetClipboardText by reading CF_TEXT back: non-ASCII text with CRLF and backslashes
 * returns byte for byte, an empty text replaces older content, and a clipboard held by another
 * thread makes the call raise while the earlier text stays.
 */
#include "platform/Clipboard_win.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/ClipboardText_win_test.h"
#include "platform/Errors.h"

namespace {

TEST(SetClipboardText, PutsTheTextThereAsCfText) {
    for (const std::string& text :
         {std::string("感染チェック -> 正常\r\nC:\\表\\a.htm -> 駆除\r\n"), std::string("x")}) {
        SetClipboardText(nullptr, text);
        EXPECT_EQ(ClipboardText(), text);
    }
}

TEST(SetClipboardText, AnEmptyTextReplacesTheOldContent) {
    SetClipboardText(nullptr, "old");
    SetClipboardText(nullptr, "");
    EXPECT_EQ(ClipboardText(), "");
}

TEST(SetClipboardText, RaisesWhileAnotherThreadHoldsTheClipboard) {
    SetClipboardText(nullptr, "before");
    // Manual-reset events, both unset: opened reports that the thread holds the clipboard, release
    // lets it let go.
    HANDLE opened = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // Another program holds the clipboard for a window of its own.
    std::thread holder([&] {
        // A message-only window gives the holding thread an owner without showing anything.
        const HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                            nullptr, nullptr);
        OpenClipboard(window);
        SetEvent(opened);
        WaitForSingleObject(release, INFINITE);
        CloseClipboard();
        DestroyWindow(window);
    });
    WaitForSingleObject(opened, INFINITE);
    try {
        SetClipboardText(nullptr, "after");
        ADD_FAILURE() << "no error";
    } catch (const EClipboardException& error) {
        EXPECT_STREQ(error.what(), "クリップボードを開くことができません");
    }
    SetEvent(release);
    holder.join();
    CloseHandle(opened);
    CloseHandle(release);
    // The session throws before EmptyClipboard runs, so the old content survives the failed call.
    EXPECT_EQ(ClipboardText(), "before");
}

}  // namespace
