// Running the built quellspur in tests.
#include "cli/CliFixtures_test.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/TestLayouts.h"

namespace cli_test {

pid_t StartQuellspur(const std::vector<std::string>& args, const fs::path& folder,
                     const std::vector<std::string>& env, const Streams& streams,
                     const std::vector<std::string>& prefix) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    if (chdir(folder.c_str()) != 0) _exit(127);
    const int fds[] = {streams.in, streams.out, streams.err};
    for (int target = 0; target < 3; ++target) {
        if (fds[target] == kClosed) close(target);
        if (fds[target] >= 0 && dup2(fds[target], target) < 0) _exit(127);
    }
    // The test's other descriptors (pipes it holds open) are not the child's.
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    for (const auto& entry : env) {
        if (entry.find('=') == std::string::npos)
            unsetenv(entry.c_str());
        else
            putenv(const_cast<char*>(entry.c_str()));
    }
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
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

Ran Quellspur(const std::vector<std::string>& args, const fs::path& folder,
              const std::vector<std::string>& env, const std::vector<std::string>& prefix) {
    const fs::path out = folder / ".out", err = folder / ".err";
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const pid_t pid = StartQuellspur(args, folder, env, {-1, o, e}, prefix);
    close(o);
    close(e);
    Ran run{WaitFor(pid), ReadFile(out), ReadFile(err)};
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
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && !entry.is_symlink())
            files[fs::relative(entry.path(), folder).string()] = ReadFile(entry.path());
    return files;
}

std::string Infected() { return layouts::Text(layouts::BareScript()); }

TempFolder::TempFolder() {
    char name[] = "/tmp/quellspur-test-XXXXXX";
    path_ = mkdtemp(name);
    chmod(path_.c_str(), 0755);
}

TempFolder::~TempFolder() { fs::remove_all(path_); }

}  // namespace cli_test
