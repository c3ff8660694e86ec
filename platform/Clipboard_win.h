// Plain text on the system clipboard.
#pragma once

#include <windows.h>

#include <string_view>

// Replaces the clipboard's content with the text as CF_TEXT (ANSI bytes and a
// terminating NUL); an empty text puts an empty string there. Raises
// EClipboardException "クリップボードを開くことができません" when another
// program holds the clipboard open.
void SetClipboardText(HWND owner, std::string_view text);
