// The temporary folder of a test: a folder tree made fresh for the test in the
// test prefix and removed after it, with any Linux symbolic links made in it.
#pragma once

#include <string>
#include <utility>
#include <vector>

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
