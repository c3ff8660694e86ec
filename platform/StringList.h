// An ordered list of text lines with the whole-text form of a text file:
// splitting at CR, LF or CR LF up to the first NUL; joining with CR LF after
// every line. Lines are ANSI bytes without CR, LF or NUL.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class TStringList {
  public:
    int Count() const { return static_cast<int>(lines_.size()); }
    const std::string& Strings(int index) const;
    void Add(std::string line) { lines_.push_back(std::move(line)); }
    void Insert(int index, std::string line);
    void Delete(int index);
    void Clear() { lines_.clear(); }

    // The whole text: every line followed by CR LF; no lines give "".
    std::string Text() const;
    // Replaces the lines by splitting the bytes.
    void SetText(std::string_view text) { lines_ = SplitLines(text); }

    // Index of the first line equal to `line` ignoring letter case, or -1.
    int IndexOf(std::string_view line) const;

    // Loads a text file (Windows only, in platform/Files_win.cpp), letting others read meanwhile,
    // not write; leaves the list unchanged when it raises EFOpenError, whose message carries the
    // path's ANSI form.
    void LoadFromFile(const std::wstring& path);

    const std::vector<std::string>& Lines() const { return lines_; }

    static std::vector<std::string> SplitLines(std::string_view text);
    static std::string JoinLines(const std::vector<std::string>& lines);

  private:
    void CheckIndex(int index, int limit) const;

    std::vector<std::string> lines_;
};
