// The program as a shell uses it: help and version, paths from a pipe, output
// that cannot be written, signals, and terminals that cannot take escapes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <cstdio>
#include <set>
#include <sstream>

#include "cli/CliFixtures_test.h"

namespace {

using namespace cli_test;
using namespace std::string_literals;
using Args = std::vector<std::string>;

std::string Joined(const Args& args) {
    std::string joined;
    for (const auto& arg : args) joined += arg + " ";
    return joined;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A pipe whose ends close with it.
struct Pipe {
    int read = -1;
    int write = -1;
    Pipe() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) == 0) read = fds[0], write = fds[1];
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    ~Pipe() {
        CloseRead();
        CloseWrite();
    }
    void CloseRead() {
        if (read >= 0) close(std::exchange(read, -1));
    }
    void CloseWrite() {
        if (write >= 0) close(std::exchange(write, -1));
    }
};

// Reads what comes until the end, or until the text holds `until` or
// `timeoutMs` passed without it. A terminal's end reads as EIO.
std::string ReadFrom(int fd, const std::string& until = {}, int timeoutMs = -1) {
    std::string text;
    char buffer[4096];
    for (;;) {
        if (!until.empty() && Contains(text, until)) return text;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) <= 0) return text;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return text;
        text.append(buffer, static_cast<size_t>(n));
    }
}

TEST(Shell, HelpAndVersion) {
    const TempFolder temp;
    for (const Args& args : {Args{"-h"}, Args{"--help"}, Args{"clean", "x", "--help"}}) {
        SCOPED_TRACE(Joined(args));
        const Ran run = Quellspur(args, temp.Path());
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out.rfind("usage: quellspur check [options] PATH...\n", 0), 0u);
        EXPECT_TRUE(Contains(run.out, "  -j, --jobs=N "));
        EXPECT_EQ(run.err, "");
    }
    const Ran version = Quellspur({"--version"}, temp.Path());
    EXPECT_EQ(version.out, "quellspur " QS_VERSION "\n");
    EXPECT_EQ(version.status, 0);
}

TEST(Shell, ErrorsCountedInWords) {
    const TempFolder temp;
    const std::pair<Args, const char*> cases[] = {
        {{"check", "gone"}, "quellspur: 1 error\n"},
        {{"check", "gone", "lost"}, "quellspur: 2 errors\n"},
    };
    for (const auto& [args, last] : cases) {
        const Ran run = Quellspur(args, temp.Path());
        EXPECT_EQ(run.err.substr(run.err.rfind('\n', run.err.size() - 2) + 1), last) << run.err;
    }
}

// find's NUL-separated names through a real pipe, a list file of lines
// beside paths on the command line, and a list that cannot be opened.
TEST(Shell, PathsFromAList) {
    struct ListCase {
        Args args;
        Args prefix;  // a shell pipeline that ends in quellspur
        std::string out;
        std::string err;
        int status;
    };
    const ListCase cases[] = {
        {{"check", "--files-from", "-", "--null"},
         {"sh", "-c", "find site -name '*.htm' -print0 | sort -zr | \"$0\" \"$@\""},
         "site/a b.htm -> 感染\n",
         "対象ファイル=2 : 感染=1\n",
         1},
        {{"check", "--files-from=-", "--null", "-v"},
         {"sh", "-c", "printf 'site/new\\nline.vbs\\0\\0site\\0' | \"$0\" \"$@\""},
         "site/new\\x0Aline.vbs -> 感染\nsite/a b.htm -> 感染\nsite/clean.htm -> 正常\n",
         "対象ファイル=3 : 感染=2\n",
         1},
        // The command line's paths come first; a file met again is not handled again.
        {{"check", "-v", "--files-from=list", "site/clean.htm"},
         {},
         "site/clean.htm -> 正常\nsite/a b.htm -> 感染\n",
         "対象ファイル=2 : 感染=1\n",
         1},
        {{"check", "--files-from", "missing", "site"},
         {},
         "",
         "quellspur: missing: cannot open: No such file or directory\n",
         2},
    };
    const TempFolder temp;
    WriteFile(temp.Path() / "site" / "a b.htm", Infected());
    WriteFile(temp.Path() / "site" / "clean.htm", "<p>clean</p>");
    WriteFile(temp.Path() / "list", "site/a b.htm\n\nsite/clean.htm\n");
    WriteFile(temp.Path() / "new\nline.vbs", Infected());
    fs::rename(temp.Path() / "new\nline.vbs", temp.Path() / "site" / "new\nline.vbs");
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.args));
        const Ran run = Quellspur(c.args, temp.Path(), {}, c.prefix);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.status, c.status);
    }
}

// Output that cannot be written is an error with a message where one can
// still be written, never a success. Lost lines of clean stop the run: the
// pages changed after them would have no line.
TEST(Shell, LostOutputIsAnError) {
    enum class Sink { File, Full, ClosedPipe, Closed };
    struct LostCase {
        Args args;
        Sink out;
        Sink err;
        std::string message;  // the last line on standard error; empty: none of ours
        int changed = -1;     // pages cleaned; -1: not looked at
    };
    const std::string full = "quellspur: cannot write standard output: No space left on device\n";
    const LostCase cases[] = {
        {{"check", "-v", "site"}, Sink::Full, Sink::File, full},
        {{"check", "--json", "site"}, Sink::Full, Sink::File, full},
        {{"clean", "-j1", "--no-backup", "site"}, Sink::Full, Sink::File, full, 1},
        {{"clean", "-j1", "--no-backup", "site"},
         Sink::ClosedPipe,
         Sink::File,
         "quellspur: cannot write standard output: Broken pipe\n",
         1},
        // A reader that goes away wanted no more of check: no word, but no success.
        {{"check", "-v", "site"}, Sink::ClosedPipe, Sink::File, ""},
        // A closed standard output: an error, and no page gets a line.
        {{"clean", "-j1", "--no-backup", "site"},
         Sink::Closed,
         Sink::File,
         "quellspur: cannot write standard output: Bad file descriptor\n",
         1},
        {{"check", "site"}, Sink::File, Sink::Full, ""},  // the summary lost
        {{"clean", "--dry-run", "site"}, Sink::File, Sink::ClosedPipe, ""},
        {{"--help"}, Sink::Full, Sink::File, full},
        {{"--version"}, Sink::ClosedPipe, Sink::File, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.args) + std::to_string(int(c.out)) + std::to_string(int(c.err)));
        const TempFolder temp;
        for (const char* name : {"a.htm", "b.htm", "c.htm"})
            WriteFile(temp.Path() / "site" / name, Infected());
        Pipe pipe;
        pipe.CloseRead();
        auto open = [&](Sink sink, const char* file) {
            if (sink == Sink::Closed) return kClosed;
            if (sink == Sink::ClosedPipe) return dup(pipe.write);
            const fs::path path = sink == Sink::Full ? fs::path("/dev/full") : temp.Path() / file;
            return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        };
        const int out = open(c.out, ".out"), err = open(c.err, ".err");
        const int status = WaitFor(StartQuellspur(c.args, temp.Path(), {}, {-1, out, err}));
        for (const int fd : {out, err})
            if (fd >= 0) close(fd);
        EXPECT_EQ(status, 2);
        if (c.err == Sink::File) {
            const std::string errors = ReadFile(temp.Path() / ".err");
            const size_t lastLine = errors.rfind('\n', errors.size() - 2);
            const std::string last =
                errors.substr(lastLine == std::string::npos ? 0 : lastLine + 1);
            if (c.message.empty())
                EXPECT_FALSE(Contains(errors, "cannot write")) << errors;
            else
                EXPECT_EQ(last, c.message) << errors;
        }
        if (c.changed >= 0) {
            int changed = 0;
            for (const auto& [name, bytes] : Files(temp.Path() / "site")) {
                changed += bytes != Infected();
                EXPECT_FALSE(Contains(bytes, " -> ")) << name;
            }
            EXPECT_EQ(changed, c.changed);
        }
    }
}

// Each write of a run fails in turn, and then, under a file size limit,
// standard output ends inside each line: every time the run ends with 2,
// after the lines before the failure, and says why when it can.
TEST(Shell, OutputFailsAtEachStep) {
    if (system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "no strace";
    const TempFolder temp;
    WriteFile(temp.Path() / "site" / "a.htm", Infected());
    WriteFile(temp.Path() / "site" / "b.htm", "<p>clean</p>");
    WriteFile(temp.Path() / "site" / "c.htm", Infected());
    const Args args{"check", "-v", "-j1", "site"};
    const Ran whole = Quellspur(args, temp.Path());
    ASSERT_EQ(whole.status, 1);
    ASSERT_EQ(whole.out, "site/a.htm -> 感染\nsite/b.htm -> 正常\nsite/c.htm -> 感染\n");

    // The writes on standard output and error, by their place among all
    // writes, as the sanitizers' runtime writes to pipes of its own too.
    // LeakSanitizer cannot run under ptrace.
    const std::vector<std::string> env{"ASAN_OPTIONS=detect_leaks=0"};
    const Args trace{"strace", "-f", "-qq", "-e", "trace=write"};
    auto traced = trace;
    traced.insert(traced.end(), {"-o", (temp.Path() / "trace").string()});
    ASSERT_EQ(Quellspur(args, temp.Path(), env, traced).out, whole.out);
    std::vector<int> steps;
    std::istringstream lines(ReadFile(temp.Path() / "trace"));
    int place = 0;
    for (std::string line; std::getline(lines, line);) {
        ++place;
        if (Contains(line, " write(1,") || Contains(line, " write(2,")) steps.push_back(place);
    }
    ASSERT_EQ(steps.size(), 4u);  // three lines and the summary

    for (const int step : steps) {
        SCOPED_TRACE("write " + std::to_string(step));
        auto failing = trace;
        failing.insert(failing.end(), {"-o", "/dev/null", "-e",
                                       "inject=write:error=EIO:when=" + std::to_string(step)});
        const Ran run = Quellspur(args, temp.Path(), env, failing);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(whole.out.rfind(run.out, 0), 0u) << run.out;
        const bool lost = run.out != whole.out;
        EXPECT_EQ(
            Contains(run.err, "quellspur: cannot write standard output: Input/output error\n"),
            lost)
            << run.err;
    }

    for (size_t limit = 1; limit < whole.out.size(); limit += 12) {
        SCOPED_TRACE("limit " + std::to_string(limit));
        Pipe errors;
        const int out =
            open((temp.Path() / ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const pid_t pid = StartQuellspur(args, temp.Path(), {}, {-1, out, errors.write},
                                         {"prlimit", "--fsize=" + std::to_string(limit)});
        close(out);
        errors.CloseWrite();
        const std::string err = ReadFrom(errors.read);
        EXPECT_EQ(WaitFor(pid), 2);
        EXPECT_EQ(ReadFile(temp.Path() / ".out"), whole.out.substr(0, limit));
        EXPECT_TRUE(Contains(err, "quellspur: cannot write standard output: File too large\n"))
            << err;
    }
}

std::set<std::string> Lines(const std::string& text) {
    std::set<std::string> lines;
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1)
        lines.insert(text.substr(start, end - start));
    return lines;
}

// A signal mid-clean: the files in hand are finished and no other is
// started, every page whose bytes changed has its line, the summary counts
// them, and no temporary file is left. Standard output is a pipe kept small
// and full, so the run cannot end before the signal.
TEST(Shell, SignalFinishesTheFilesInHand) {
    struct SignalCase {
        int signal;
        const char* jobs;
        int status;
        std::string name;
    };
    const SignalCase cases[] = {{SIGTERM, "-j2", 143, "SIGTERM"}, {SIGINT, "-j1", 130, "SIGINT"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder temp;
        const fs::path site = temp.Path() / "site";
        std::vector<fs::path> pages;
        for (int folder = 0; folder < 20; ++folder)
            for (int page = 0; page < 20; ++page) {
                char name[32];
                std::snprintf(name, sizeof name, "d%02d/p%03d.htm", folder, page);
                pages.push_back(site / name);
                WriteFile(pages.back(), Infected());
            }
        Pipe out;
        ASSERT_GT(fcntl(out.write, F_SETPIPE_SZ, 4096), 0);
        const int err =
            open((temp.Path() / ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const pid_t pid = StartQuellspur({"clean", "--no-backup", c.jobs, "site"}, temp.Path(), {},
                                         {-1, out.write, err});
        close(err);
        out.CloseWrite();
        std::string lines = ReadFrom(out.read, "\n");
        kill(pid, c.signal);
        lines += ReadFrom(out.read);
        EXPECT_EQ(WaitFor(pid), c.status);

        const std::set<std::string> said = Lines(lines);
        long long changed = 0;
        for (const auto& page : pages) {
            const bool cleaned = ReadFile(page) != Infected();
            changed += cleaned;
            EXPECT_EQ(said.contains(fs::relative(page, temp.Path()).string() + " -> 駆除"), cleaned)
                << page;
        }
        EXPECT_EQ(static_cast<long long>(said.size()), changed);
        EXPECT_GT(changed, 0);
        EXPECT_LT(changed, static_cast<long long>(pages.size()));
        EXPECT_EQ(Files(site).size(), pages.size());  // no temporary file
        const std::string count = std::to_string(changed);
        EXPECT_EQ(ReadFile(temp.Path() / ".err"),
                  "quellspur: stopped by " + c.name +
                      "; files not reached were left as they are\n対象ファイル=" + count +
                      " : 感染=" + count + " : 駆除=" + count + " : 削除=0 : 失敗=0\n");
    }
}

// The system call that a process is blocked in, from /proc; -1 when unknown.
long BlockedIn(pid_t pid) {
    const std::string text = ReadFile("/proc/" + std::to_string(pid) + "/syscall");
    return text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])) ? -1
                                                                              : std::stol(text);
}

// A list that never ends does not hold a stop back.
TEST(Shell, SignalWhileWaitingForTheList) {
    const TempFolder temp;
    Pipe in;
    const int err =
        open((temp.Path() / ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const pid_t pid =
        StartQuellspur({"check", "--files-from", "-"}, temp.Path(), {}, {in.read, -1, err});
    close(err);
    in.CloseRead();
    ASSERT_EQ(write(in.write, "a.htm\n", 6), 6);
    // Only once it waits in poll(2) are its handlers surely in place.
    for (int i = 0; i < 100000 && BlockedIn(pid) != SYS_poll && BlockedIn(pid) != SYS_ppoll; ++i)
        usleep(100);
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitFor(pid), 143);
    EXPECT_EQ(ReadFile(temp.Path() / ".err"),
              "quellspur: stopped by SIGTERM; files not reached were left as they are\n"
              "対象ファイル=0 : 感染=0\n");
}

// The progress line only where the terminal can erase it. The list on
// standard input stays open while the line would be drawn.
TEST(Shell, ProgressOnlyOnATerminalThatTakesEscapes) {
    struct TermCase {
        std::string term;  // "TERM" alone: unset
        Args options;
        bool drawn;
    };
    const TermCase cases[] = {
        {"TERM=xterm", {}, true},
        {"TERM=dumb", {}, false},
        {"TERM", {}, false},
        {"TERM=", {}, false},
        {"TERM=xterm", {"--no-progress"}, false},
    };
    const TempFolder temp;
    WriteFile(temp.Path() / "a.htm", Infected());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.term + " " + Joined(c.options));
        int master = -1, slave = -1;
        ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        Pipe in;
        Args args{"check", "--files-from", "-"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const pid_t pid = StartQuellspur(args, temp.Path(), {c.term}, {in.read, slave, slave});
        close(slave);
        in.CloseRead();
        ASSERT_EQ(write(in.write, "a.htm\n", 6), 6);
        // Drawn: waits for the line. Not drawn: gives it ten times the time.
        std::string shown = ReadFrom(master, "\033[K", c.drawn ? 60000 : 1000);
        in.CloseWrite();
        shown += ReadFrom(master);
        EXPECT_EQ(WaitFor(pid), 1);
        close(master);
        EXPECT_EQ(Contains(shown, "\033"), c.drawn) << shown;
        EXPECT_TRUE(Contains(shown, "a.htm -> 感染\r\n")) << shown;
        EXPECT_TRUE(Contains(shown, "対象ファイル=1 : 感染=1\r\n")) << shown;
    }
}

}  // namespace
