// Formatting of the log time stamp.
#include "scan/LogTime.h"

namespace {

void AppendTwoDigits(std::string& text, int value) {
    text += static_cast<char>('0' + value / 10 % 10);
    text += static_cast<char>('0' + value % 10);
}

}  // namespace

std::string FormatLogTime(std::string_view format, const LogDateTime& time, char dateSeparator,
                          char timeSeparator) {
    struct Field {
        std::string_view code;
        int value;
    };
    // The year is cut to two digits here, so 2107 gives 7 and prints as "07"; AppendTwoDigits also
    // takes only the last two digits of any value.
    const Field fields[] = {{"yy", time.year % 100}, {"mm", time.month},  {"dd", time.day},
                            {"hh", time.hour},       {"nn", time.minute}, {"ss", time.second}};
    std::string text;
    // At each position the six codes are tried first and i moves by two on a match, else by one,
    // so "yyy" gives the year and then a literal "y".
    for (size_t i = 0; i < format.size();) {
        const std::string_view rest = format.substr(i);
        bool matched = false;
        for (const Field& field : fields) {
            if (rest.substr(0, 2) == field.code) {
                AppendTwoDigits(text, field.value);
                i += 2;
                matched = true;
                break;
            }
        }
        if (matched) continue;
        const char c = format[i++];
        // Only "/" and ":" are swapped for the separators; any other character, including a letter
        // that starts no code, is copied as it is.
        text += c == '/' ? dateSeparator : c == ':' ? timeSeparator : c;
    }
    return text;
}
