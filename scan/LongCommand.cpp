// The busy frame of the long commands.
#include "scan/LongCommand.h"

LongCommand::LongCommand(CommandHost& host, const std::string& captionSuffix,
                         std::function<std::string()> closingStatus)
    : host_(host), closingStatus_(std::move(closingStatus)) {
    host_.SetCaptionSuffix(captionSuffix);
    // The stop request is cleared before the busy state begins, so a stop request from before this
    // command does not carry into it.
    host_.ClearStopRequest();
    host_.SetBusy(true);
}

void LongCommand::Close() {
    // The flag makes Close run only once; the destructor's call after an explicit Close does
    // nothing.
    if (!open_) return;
    open_ = false;
    // The closing status is built here rather than in the constructor, so it shows the counts as
    // they stand when the command ends.
    host_.SetStatusText(closingStatus_());
    host_.SetCaptionSuffix("");
    host_.SetBusy(false);
}
