// Running the built quellspur in tests.
#include "cli/CliFixtures_test.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "cli/Fd.h"
#include "engine/TestLayouts.h"

namespace cli_test {

// Forks; the parent gets the child's pid at once, or -1 when fork fails, and hands it to WaitFor.
// The child works in `folder`, so relative paths in `args` resolve there. A failed chdir, dup2 or
// exec ends the child with 127, which WaitFor then reports as status 127.
pid_t StartQuellspur(const std::vector<std::string>& args, const fs::path& folder,
                     const std::vector<std::string>& env, const Streams& streams,
                     const std::vector<std::string>& prefix) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    if (chdir(folder.c_str()) != 0) _exit(127);
    const int fds[] = {streams.in, streams.out, streams.err};
    // For each of 0, 1 and 2: kClosed closes it, a descriptor of 0 or more is copied onto it, and
    // -1 keeps the inherited one. Quellspur passes {-1, o, e}, so stdin stays and stdout and
    // stderr go to the two files.
    for (int target = 0; target < 3; ++target) {
        if (fds[target] == kClosed) close(target);
        if (fds[target] >= 0 && dup2(fds[target], target) < 0) _exit(127);
    }
    // The test's other descriptors (pipes it holds open) are not the child's.
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    // An entry without '=' is unset. Any other entry goes to putenv, which makes that string
    // itself part of the environment, and the child's copy of `env` lives until exec.
    for (const auto& entry : env) {
        if (entry.find('=') == std::string::npos)
            unsetenv(entry.c_str());
        else
            putenv(const_cast<char*>(entry.c_str()));
    }
    // The prefix comes first so that a wrapper such as strace or setpriv runs quellspur as its own
    // argument; execvp searches PATH for argv[0].
    std::vector<std::string> all = prefix;
    all.push_back(QS_QUELLSPUR);
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

int WaitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    // Example: exit(2) gives 2, and death by SIGKILL (9) gives 137. A waitpid error other than
    // EINTR gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

Ran Quellspur(const std::vector<std::string>& args, const fs::path& folder,
              const std::vector<std::string>& env, const std::vector<std::string>& prefix) {
    // The files are opened close-on-exec, but the copies dup2 makes in the child lack that flag.
    // The parent closes its own right after the fork, so only the child writes them.
    const fs::path out = folder / ".out", err = folder / ".err";
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const pid_t pid = StartQuellspur(args, folder, env, {-1, o, e}, prefix);
    close(o);
    close(e);
    Ran run{WaitFor(pid), ReadFile(out), ReadFile(err)};
    // They are removed before returning, so a test that lists the folder afterwards sees only its
    // own files.
    fs::remove(out);
    fs::remove(err);
    return run;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::map<std::string, std::string> Files(const fs::path& folder) {
    std::map<std::string, std::string> files;
    // Links are left out: is_regular_file follows a link, is_symlink does not. The map keeps paths
    // sorted, so two trees compare with ==.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && !entry.is_symlink())
            files[fs::relative(entry.path(), folder).string()] = ReadFile(entry.path());
    return files;
}

std::string Infected() { return layouts::Text(layouts::BareScript()); }

TempFolder::TempFolder() {
    char name[] = "/tmp/quellspur-test-XXXXXX";
    // mkdtemp fills in the X's and creates the folder with mode 0700; the chmod lets in the other
    // user a child may be run as.
    path_ = mkdtemp(name);
    chmod(path_.c_str(), 0755);
}

namespace {

// Removes all but the folders of the open folder, and names those.
std::vector<std::string> EmptyButFolders(int folderFd) {
    std::vector<std::string> folders;
    // A fresh descriptor for "." is opened because closedir closes the descriptor that fdopendir
    // took, and the caller still needs folderFd.
    const int fd = openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fd < 0 ? nullptr : fdopendir(fd);
    if (!dir) throw std::runtime_error("cannot list a folder to remove");
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat st;
        // When d_type is DT_UNKNOWN, fstatat decides without following links, so a link to a
        // folder is unlinked, not entered.
        const bool folder =
            entry->d_type == DT_DIR ||
            (entry->d_type == DT_UNKNOWN &&
             fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode));
        if (folder)
            folders.push_back(name);
        else
            unlinkat(folderFd, name.c_str(), 0);
    }
    closedir(dir);
    return folders;
}

}  // namespace

// A tree deeper than PATH_MAX is beyond std::filesystem, and `rm -rf` takes
// a minute for 20,000 levels. This goes down and up through one descriptor,
// opening ".." on the way up.
TempFolder::~TempFolder() {
    UniqueFd folder(open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    std::vector<std::vector<std::string>> pending;  // each level's folders left
    std::vector<std::string> way;                   // the names from the top down
    if (folder) pending.push_back(EmptyButFolders(folder.Get()));
    while (!pending.empty()) {
        // Depth first: one pending subfolder is opened relative to the current descriptor and
        // emptied. For top/a/b: way becomes [a], then [a, b]; b's list is empty, so go up to a and
        // remove b, then up to top and remove a; with way empty, the top's list is done.
        if (!pending.back().empty()) {
            way.push_back(std::move(pending.back().back()));
            pending.back().pop_back();
            folder = UniqueFd(openat(folder.Get(), way.back().c_str(),
                                     O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!folder) break;
            pending.push_back(EmptyButFolders(folder.Get()));
            continue;
        }
        pending.pop_back();
        if (way.empty()) break;
        // Going up by ".." from the descriptor, never by path, keeps every call short whatever the
        // depth.
        folder = UniqueFd(openat(folder.Get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        unlinkat(folder.Get(), way.back().c_str(), AT_REMOVEDIR);
        way.pop_back();
    }
    rmdir(path_.c_str());
}

void MakeChain(const fs::path& top, int depth, const std::string& name,
               const std::function<void(int folderFd, int level)>& inEach) {
    fs::create_directories(top);
    // Each level is made and opened relative to the one before, so no call ever takes the whole
    // path. A level that cannot be made throws. A level made but not opened skips `inEach`, and
    // the next level then throws.
    UniqueFd folder(open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (int level = 1; level <= depth; ++level) {
        if (!folder || mkdirat(folder.Get(), name.c_str(), 0755) != 0)
            throw std::runtime_error("cannot make the chain below " + top.string());
        folder = UniqueFd(openat(folder.Get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folder && inEach) inEach(folder.Get(), level);
    }
}

void WriteAt(int folderFd, const std::string& name, const std::string& bytes) {
    const UniqueFd file(
        openat(folderFd, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!file ||
        write(file.Get(), bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error("cannot write " + name);
}

int OpenDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
    return count - 1;  // not the one that listed them
}

FaultRun CleanWithFault(const fs::path& folder, const std::string& call, const std::string& action,
                        int n) {
    const std::string log = (folder / "strace.log").string();
    FaultRun fault;
    // Example: call "openat", action "error=EIO" and n 3 give "inject=openat:error=EIO:when=3". -f
    // traces child processes and threads too, and the log stays in `folder`, outside the cleaned
    // "site".
    fault.run = Quellspur({"clean", "-j1", "--store", "store", "site"}, folder, {},
                          {"strace", "-f", "-o", log, "-e", "trace=" + call, "-e",
                           "inject=" + call + ":" + action + ":when=" + std::to_string(n)});
    // `reached` rests on the log naming an injected call. `inProgram` also needs the error output
    // not to begin with "SanitizerTool".
    fault.reached = ReadFile(log).find("INJECTED") != std::string::npos;
    fault.inProgram = fault.reached && !fault.run.err.starts_with("SanitizerTool");
    return fault;
}

}  // namespace cli_test
