// The result lines on standard output, the reasons and errors on standard
// error, and the closing summary with the window's counts.
#pragma once

#include "cli/Console.h"
#include "cli/Options.h"
#include "cli/Result.h"

class Output {
  public:
    Output(const Options& options, Console& console) : options_(options), console_(console) {}

    // Writes the result's lines and adds its counts. Called in job order.
    void Write(Result&& result);
    // Writes the summary: text on standard error, or a JSON object.
    void Summary(int exitStatus);

    const Counts& Totals() const { return totals_; }

  private:
    void WriteText(const OutputLine& line);
    void WriteJson(const OutputLine& line);
    void PrintError(const std::string& path, const std::string& reason);

    const Options& options_;
    Console& console_;
    Counts totals_;
};
