// Formatting the lines: the window's "PATH -> word" form, or JSON lines.
#include "cli/Output.h"

#include <string>

#include "cli/Escape.h"
#include "cli/Texts.h"

namespace {

// These are the verdicts that alter files on disk. Only these get the dry-run marker, since the
// other verdicts change nothing either way.
bool ChangesFiles(FileVerdict verdict) {
    return verdict == FileVerdict::Removed || verdict == FileVerdict::Deleted ||
           verdict == FileVerdict::Restored;
}

// For example, Counted(1, "error", "errors") gives "1 error", and a count of 0 gives "0 errors".
std::string Counted(long long count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

// Both the path and the reason go through TerminalText before they reach standard error.
void Output::PrintError(const std::string& path, const std::string& reason) {
    console_.Err("quellspur: " + TerminalText(path) + ": " + TerminalText(reason) + "\n");
}

// Counts are added even for results without lines, so the summary includes files that printed
// nothing.
void Output::Write(Result&& result) {
    totals_ += result.counts;
    // Most files give no line: nothing to clear, format or flush for them.
    if (result.lines.empty()) return;
    // The console mutex is held for the whole result, so one file's lines stay together. The
    // progress line is cleared first so that no line is written over it.
    std::lock_guard lock(console_.mutex);
    console_.ClearProgress();
    for (const auto& line : result.lines) {
        // A line without a verdict is an error. It always goes to standard error, whatever
        // --verbose says, and with --json it is also written as a JSON object.
        if (!line.verdict) {
            PrintError(line.Shown(), line.reason);
            if (options_.json) WriteJson(line);
            continue;
        }
        // Lines not marked always are shown only with --verbose.
        if (!line.always && !options_.verbose) continue;
        if (options_.json)
            WriteJson(line);
        else
            WriteText(line);
    }
    console_.Flush();  // each file's lines are out when it is done
}

void Output::WriteText(const OutputLine& line) {
    const bool dry = options_.dryRun && ChangesFiles(*line.verdict);
    console_.Out(TerminalText(line.Shown()) + " -> " + texts::Word(*line.verdict) +
                 (dry ? " [dry-run]" : "") + "\n");
    // The line's reason follows its result line, on standard error.
    if (!line.reason.empty()) PrintError(line.Shown(), line.reason);
}

void Output::WriteJson(const OutputLine& line) {
    std::string json = "{\"path\":\"" + JsonText(line.Shown()) + "\"";
    // An archive member is shown by its Shown() path, and also by the archive's path and the
    // member's name as separate keys.
    if (!line.member.empty())
        json += ",\"archive\":\"" + JsonText(line.path) + "\",\"member\":\"" +
                JsonText(line.member) + "\"";
    if (!line.verdict) {
        json += ",\"error\":\"" + JsonText(line.reason) + "\"}";
    } else {
        // A negative score means there is none, and it is written as JSON null.
        json += ",\"score\":" + (line.score < 0 ? std::string("null") : std::to_string(line.score));
        json += ",\"outcome\":\"" + std::string(texts::Word(*line.verdict)) + "\"";
        if (!line.reason.empty()) json += ",\"reason\":\"" + JsonText(line.reason) + "\"";
        if (options_.dryRun && ChangesFiles(*line.verdict)) json += ",\"dry_run\":true";
        json += "}";
    }
    console_.Out(json + "\n");
}

// With --json the summary is a single object on standard output. Otherwise it is text on standard
// error, followed by a dry-run notice and an error count.
void Output::Summary(int exitStatus) {
    std::lock_guard lock(console_.mutex);
    console_.ClearProgress();
    const Counts& c = totals_;
    const bool clean = options_.command == Command::Clean;
    const bool restore = options_.command == Command::Restore;
    if (options_.json) {
        std::string json = "{\"summary\":{\"command\":\"";
        json += clean ? "clean" : restore ? "restore" : "check";
        // A restore reports restored and failed counts instead of targets and infected.
        if (restore)
            json += "\",\"restored\":" + std::to_string(c.restored) +
                    ",\"failed\":" + std::to_string(c.failed);
        else
            json += "\",\"targets\":" + std::to_string(c.targets) +
                    ",\"infected\":" + std::to_string(c.infected);
        if (restore && options_.dryRun) json += ",\"dry_run\":true";
        if (clean) {
            json += ",\"removed\":" + std::to_string(c.removed) +
                    ",\"deleted\":" + std::to_string(c.deleted) +
                    ",\"failed\":" + std::to_string(c.failed);
            if (options_.dryRun) json += ",\"dry_run\":true";
        }
        json += ",\"errors\":" + std::to_string(c.errors) +
                ",\"exit_status\":" + std::to_string(exitStatus) + "}}\n";
        console_.Out(json);
        console_.Flush();
        return;
    }
    // The check form is built first. A restore replaces it entirely, while a clean appends its
    // removed, deleted and failed counts.
    std::string text = texts::kTargets + std::to_string(c.targets) + " : " + texts::kInfectedCount +
                       std::to_string(c.infected);
    if (restore)
        text = texts::kRestoredCount + std::to_string(c.restored) + " : " + texts::kFailedCount +
               std::to_string(c.failed);
    if (clean)
        text += std::string(" : ") + texts::kRemovedCount + std::to_string(c.removed) + " : " +
                texts::kDeletedCount + std::to_string(c.deleted) + " : " + texts::kFailedCount +
                std::to_string(c.failed);
    console_.Err(text + "\n");
    if (options_.dryRun) console_.Err("quellspur: dry run, nothing was changed\n");
    // Printed only when errors occurred. For example, two errors give "quellspur: 2 errors".
    if (c.errors > 0) console_.Err("quellspur: " + Counted(c.errors, "error", "errors") + "\n");
}
