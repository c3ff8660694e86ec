// The frame of a long command: the caption suffix, the cleared stop request
// and the busy state while it works, and a closing part that runs on every
// path, failures included.
#pragma once

#include <functional>
#include <string>

#include "scan/CommandHost.h"

class LongCommand {
  public:
    // Sets the caption suffix, clears the stop request and enters the busy state.
    LongCommand(CommandHost& host, const std::string& captionSuffix,
                std::function<std::string()> closingStatus);
    LongCommand(const LongCommand&) = delete;
    LongCommand& operator=(const LongCommand&) = delete;
    ~LongCommand() { Close(); }

    // The closing part, once: the closing status text, the caption back to
    // the application title, the idle state.
    void Close();

  private:
    CommandHost& host_;
    std::function<std::string()> closingStatus_;
    bool open_ = true;
};
