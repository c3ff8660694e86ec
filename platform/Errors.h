// Errors that end a command and reach the default error dialog. Messages are
// ANSI (Shift-JIS) bytes, shown as they stand.
#pragma once

#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class EFOpenError : public Exception {
  public:
    using Exception::Exception;
};

class EStringListError : public Exception {
  public:
    using Exception::Exception;
};

class ERegistryException : public Exception {
  public:
    using Exception::Exception;
};

class EOutOfResources : public Exception {
  public:
    using Exception::Exception;
};

class EClipboardException : public Exception {
  public:
    using Exception::Exception;
};

// Replaces the first "%s" of a message template with the argument.
std::string FormatMessage1(const std::string& messageTemplate, const std::string& argument);

// The text of a file error box: "> ", the full path, CR LF CR LF, the message.
std::string FileErrorText(const std::string& path, const std::string& message);
