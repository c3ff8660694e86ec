// The system's text for an errno value, safe to call from any thread.
#pragma once

#include <string.h>

#include <string>

inline std::string ErrorText(int error) {
    char buffer[256];
    // The GNU form returns the text, which need not be in the buffer.
    return strerror_r(error, buffer, sizeof buffer);
}

// What was being done and why it failed, from the error number captured at
// the failing call: later calls, even a string's allocation, may change errno.
inline std::string Failure(const std::string& what, int error) {
    return what + ": " + ErrorText(error);
}
