// Reads the clipboard's CF_TEXT back for the tests.
#pragma once

#include <windows.h>

#include <cstring>
#include <string>

// The clipboard's text up to its NUL, "<no text>" without CF_TEXT, or
// "<cannot open>" while someone else holds the clipboard.
inline std::string ClipboardText() {
    if (!OpenClipboard(nullptr)) return "<cannot open>";
    std::string text = "<no text>";
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        const char* bytes = static_cast<const char*>(GlobalLock(data));
        text.assign(bytes, strnlen(bytes, GlobalSize(data)));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}
