// Portable locale-free stand-ins for the Windows wide locale text functions.
#include "platform/WideText.h"

std::wstring WideUpperCase(std::wstring_view text) {
    std::wstring result(text);
    for (wchar_t& c : result)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    return result;
}

bool WideSameText(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() && WideUpperCase(a) == WideUpperCase(b);
}
