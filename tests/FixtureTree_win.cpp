// A folder tree for one test, with Linux symbolic links made beside its files.
#include "tests/FixtureTree_win.h"

#include <stdexcept>

#include "tests/WinFixtures_win.h"

namespace {

bool Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Waits until the path exists or not; false when it does not come to that
// within the safety limit.
bool AwaitExistence(const std::string& path, bool exists) {
    for (int i = 0; i < 1000 && Exists(path) != exists; ++i) Sleep(5);
    return Exists(path) == exists;
}

// Starts a Linux program from the Wine process (Wine starts ELF programs);
// Wine does not let the caller wait for its end. Through start /unix, since
// the test prefix has no drive for the Linux root.
void RunUnix(std::string commandLine) {
    commandLine = "start.exe /unix " + commandLine;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        throw std::runtime_error("cannot run " + commandLine);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

}  // namespace

FixtureTree::FixtureTree(std::string root) : root_(std::move(root)) {
    RemoveTree(root_);
    MakeFolders(root_);
}

FixtureTree::~FixtureTree() {
    for (const auto& [windowsPath, unixPath] : links_) {
        RunUnix("/bin/rm -f \"" + unixPath + "\"");
        AwaitExistence(windowsPath, false);
    }
    RemoveTree(root_);
}

std::string FixtureTree::File(const std::string& relative, const std::string& bytes) const {
    const std::string path = Path(relative);
    MakeFolders(path.substr(0, path.rfind('\\')));
    WriteTestFile(path, bytes);
    return path;
}

std::string FixtureTree::Folder(const std::string& relative) const {
    MakeFolders(Path(relative));
    return Path(relative);
}

void FixtureTree::UnixLink(const std::string& relative, const std::string& target) {
    const std::string path = Path(relative);
    MakeFolders(path.substr(0, path.rfind('\\')));
    const std::string link = UnixPathOf(path);
    RunUnix("/bin/ln -s \"" + target + "\" \"" + link + "\"");
    links_.emplace_back(Path(relative), link);
    if (!AwaitExistence(Path(relative), true))
        throw std::runtime_error("no link at " + Path(relative));
}
