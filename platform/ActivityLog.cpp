// The text form of the activity log.
#include "platform/ActivityLog.h"

std::string LogText(const ActivityLog& log) {
    std::string text;
    for (int i = 0; i < log.Count(); ++i) {
        text += log.Line(i);
        text += "\r\n";
    }
    return text;
}
