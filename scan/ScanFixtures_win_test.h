// Fixture trees for the scan tests: files written in the test prefix, Linux
// symbolic links made beside them, and the infected samples of each layout.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/WinFixtures_win.h"

inline const std::wstring kTargets = L".HTM;.HTML;.VBS;.HTT;.ASP;.JSP;.PHP;.MHT;";

// The ANSI form of wide paths, as the log shows them.
std::vector<std::string> AnsiLines(const std::vector<std::wstring>& paths);

// A folder tree made fresh for one test and removed after it.
class FixtureTree {
  public:
    explicit FixtureTree(std::string root);
    FixtureTree(const FixtureTree&) = delete;
    FixtureTree& operator=(const FixtureTree&) = delete;
    ~FixtureTree();

    const std::string& Root() const { return root_; }
    // The full path of a relative path below the root.
    std::string Path(const std::string& relative) const { return root_ + "\\" + relative; }
    // Writes a file below the root, making its folders first.
    std::string File(const std::string& relative, const std::string& bytes = "") const;
    std::string Folder(const std::string& relative) const;
    // A Linux symbolic link at `relative` that points to `target` (a Linux path
    // or a name relative to the link's folder). Removed with the tree.
    void UnixLink(const std::string& relative, const std::string& target);

  private:
    std::string root_;
    std::vector<std::pair<std::string, std::string>> links_;  // Windows and Linux paths
};

// The target files below a folder in the order in which a walk finds them.
std::vector<std::string> WalkOrder(const std::string& folder);

// Infected samples, one per layout that the remover knows, and a file with one
// signature in no layout.
std::string BareScriptSample();
std::string BodyFirstSample();
std::string BodyAttributeSample();
std::string WholePageSample();
std::string OneSignatureSample();
// The virus's script signatures found in the bytes.
bool HoldsVirusCode(const std::string& bytes);
