// Running the built quellspur in tests, and the small files and folders
// the tests give it.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace cli_test {

namespace fs = std::filesystem;

struct Ran {
    int status = -1;  // the exit status; 128 + the signal when one ended it
    std::string out;
    std::string err;
};

// Where the child's standard streams go; -1: as the test's own, kClosed:
// closed.
inline constexpr int kClosed = -2;
struct Streams {
    int in = -1;
    int out = -1;
    int err = -1;
};

// Starts quellspur with the arguments, in `folder`, with extra environment
// entries ("NAME=value"; a bare "NAME" removes it), optionally behind
// another program (`setpriv ...`). The child gets only the streams' ends.
pid_t StartQuellspur(const std::vector<std::string>& args, const fs::path& folder,
                     const std::vector<std::string>& env, const Streams& streams,
                     const std::vector<std::string>& prefix = {});

// Waits for the child; its exit status, or 128 + the signal that ended it.
int WaitFor(pid_t pid);

// Runs quellspur to its end, its output and errors collected.
Ran Quellspur(const std::vector<std::string>& args, const fs::path& folder,
              const std::vector<std::string>& env = {},
              const std::vector<std::string>& prefix = {});

// `quellspur clean -j1 --store store site` in `folder` under strace, with the
// n-th `call` made to do `action` ("error=EIO", "signal=KILL"). `reached` is
// false when the run made no n-th such call; `inProgram` is false when the
// fault hit the sanitizers' start-up instead of the program.
struct FaultRun {
    bool reached = false;
    bool inProgram = false;
    Ran run;
};
FaultRun CleanWithFault(const fs::path& folder, const std::string& call, const std::string& action,
                        int n);

std::string ReadFile(const fs::path& path);
void WriteFile(const fs::path& path, const std::string& bytes);

// Every regular file below the folder, by relative path, with its bytes.
std::map<std::string, std::string> Files(const fs::path& folder);

// A page that the virus infected, in its simplest layout.
std::string Infected();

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

// Makes `depth` folders named `name`, each in the one before, below `top`,
// however long the path grows, and calls `inEach` with each one's descriptor
// and level (1 for the first).
void MakeChain(const fs::path& top, int depth, const std::string& name,
               const std::function<void(int folderFd, int level)>& inEach = {});

// Writes a file relative to an open folder.
void WriteAt(int folderFd, const std::string& name, const std::string& bytes);

// The descriptors this process has open.
int OpenDescriptors();

}  // namespace cli_test
