// A command host without a window, for tests: records what the commands show
// and lets a test act inside the message processing, as a user would.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "scan/CommandHost.h"
#include "tests/TestLog.h"

class TestCommandHost : public CommandHost {
  public:
    TestLog log;
    std::vector<std::string> statuses;  // every status text, in order
    std::vector<std::string> captions;  // every caption suffix, in order
    std::vector<bool> busyChanges;
    bool stopRequested = false;
    bool skipSmallFiles = false;
    bool notBackup = false;
    bool busy = false;
    int messagePasses = 0;
    // Runs inside each pass of message processing, after it is counted.
    std::function<void()> onProcessMessages;

    void SetStatusText(const std::string& text) override { statuses.push_back(text); }
    void ProcessMessages() override {
        ++messagePasses;
        if (onProcessMessages) onProcessMessages();
    }
    bool StopRequested() const override { return stopRequested; }
    void ClearStopRequest() override { stopRequested = false; }
    bool SkipSmallFiles() const override { return skipSmallFiles; }
    ActivityLog& Log() override { return log; }
    std::string TimeStamp() override { return "02/08/15 09:05:07"; }
    void SetCaptionSuffix(const std::string& suffix) override { captions.push_back(suffix); }
    void SetBusy(bool value) override {
        busy = value;
        busyChanges.push_back(value);
    }
    bool Busy() const override { return busy; }
    bool NotBackup() const override { return notBackup; }
};
