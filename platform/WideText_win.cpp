// Wide locale text functions over the Windows API.
#include "platform/WideText.h"

#include <windows.h>

std::wstring WideUpperCase(std::wstring_view text) {
    std::wstring result(text);
    // Upper-cases in place over the string's own length, so no terminating NUL is needed; an empty
    // string skips the call.
    if (!result.empty()) CharUpperBuffW(result.data(), static_cast<DWORD>(result.size()));
    return result;
}

bool WideSameText(std::wstring_view a, std::wstring_view b) {
    // Lengths go in explicitly, so the views need no NUL; any other result, failure included,
    // gives false.
    return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(),
                          static_cast<int>(a.size()), b.data(),
                          static_cast<int>(b.size())) == CSTR_EQUAL;
}
