// Fixtures of the command-line tests: running the built program, files and
// folders of the test's own.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

struct Ran {
    int status = -1;  // the exit status; -1 when killed by a signal
    std::string out;
    std::string err;
};

std::string ReadFile(const fs::path& path);
void WriteFile(const fs::path& path, const std::string& bytes);

// Runs quellspur with the arguments, in `folder`, with extra environment
// entries, optionally behind another program (`setpriv ...`). `inChild` runs
// in the child before it starts the program (to set a resource limit): only
// async-signal-safe calls there.
Ran Quellspur(const std::vector<std::string>& args, const fs::path& folder,
              const std::vector<std::string>& env = {}, const std::vector<std::string>& prefix = {},
              const std::function<void()>& inChild = {});

// A folder of the test's own, readable by everyone (a test runs a child as
// another user), removed at the end, however deep its tree.
class TempFolder {
  public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();
    const fs::path& Path() const { return path_; }

  private:
    fs::path path_;
};

// Every regular file below the folder, by relative path, with its bytes.
std::map<std::string, std::string> Files(const fs::path& folder);

// A page that the program finds infected.
std::string Infected();

// Makes `depth` folders named `name`, each in the one before, below `top`,
// however long the path grows, and calls `inEach` with each one's descriptor
// and level (1 for the first).
void MakeChain(const fs::path& top, int depth, const std::string& name,
               const std::function<void(int folderFd, int level)>& inEach = {});

// Writes a file relative to an open folder.
void WriteAt(int folderFd, const std::string& name, const std::string& bytes);

// The descriptors this process has open.
int OpenDescriptors();
