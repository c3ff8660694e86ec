// Saving the activity log's text form to a file the user chose.
#pragma once

#include <string>
#include <string_view>

// Writes the text unchanged (no byte-order mark, no header) to the file,
// replacing an existing one without a question; the file is open without
// sharing while it is written. False on any error of creating or writing.
// A read-only, hidden or system file is refused as Windows refuses to
// re-create it with normal attributes, also where the platform would not.
// A file that the call itself created is removed again after a write error,
// so no half log is left behind; a replaced file's old content is gone either way.
bool SaveLogText(const std::string& path, std::string_view text);
