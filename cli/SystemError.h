// The system's text for an errno value, safe to call from any thread.
#pragma once

#include <string.h>

#include <string>

inline std::string ErrorText(int error) {
    char buffer[256];
    // The GNU form returns the text, which need not be in the buffer.
    return strerror_r(error, buffer, sizeof buffer);
}
