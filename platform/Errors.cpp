// Message formatting for the error texts.
#include "platform/Errors.h"

std::string FormatMessage1(const std::string& messageTemplate, const std::string& argument) {
    std::string text = messageTemplate;
    // Only the first "%s" is replaced, and the argument goes in as it stands. A template without
    // "%s" comes back unchanged.
    if (const auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, argument);
    return text;
}

std::string FileErrorText(const std::string& path, const std::string& message) {
    return "> " + path + "\r\n\r\n" + message;
}
