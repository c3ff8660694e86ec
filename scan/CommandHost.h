// What the folder scanner and the long commands need of the window that runs
// them. The main window implements it; tests drive the commands without one.
#pragma once

#include <string>

#include "platform/ActivityLog.h"

class ScanHost {
  public:
    virtual ~ScanHost() = default;
    virtual void SetStatusText(const std::string& text) = 0;
    // Handles every pending window message: repaints, a press of the stop button.
    virtual void ProcessMessages() = 0;
    virtual bool StopRequested() const = 0;
    virtual void ClearStopRequest() = 0;
    // The size option: walks leave out files of 10240 bytes or less.
    virtual bool SkipSmallFiles() const = 0;
};

class CommandHost : public ScanHost {
  public:
    virtual ActivityLog& Log() = 0;
    // The current local time in the form of the log's time stamp.
    virtual std::string TimeStamp() = 0;
    // Sets the caption to the application title followed by the suffix.
    virtual void SetCaptionSuffix(const std::string& suffix) = 0;
    virtual void SetBusy(bool busy) = 0;
    // True while a long command runs.
    virtual bool Busy() const = 0;
    // The option that turns backup copies off.
    virtual bool NotBackup() const = 0;
};
