// The stop request: a flag and a pipe, both safe to set from a signal handler.
#include "cli/Stop.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace {

std::atomic<int> stopSignal{0};
std::atomic<bool> stopRequested{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "set from a signal handler");

// The self-pipe: a byte written on stop wakes whoever polls the read end.
int wakePipe[2] = {-1, -1};

void Wake() {
    if (wakePipe[1] >= 0) {
        const int saved = errno;  // the handler must not change the errno it interrupts
        [[maybe_unused]] const ssize_t n = write(wakePipe[1], "", 1);
        errno = saved;
    }
}

void OnStopSignal(int signal) {
    stopSignal.store(signal);
    stopRequested.store(true);
    Wake();
}

}  // namespace

void InstallStopHandlers() {
    if (wakePipe[0] < 0 && pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) std::abort();
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART: the other threads' reads and writes go on undisturbed.
    // SA_RESETHAND: a second Ctrl-C is not kept waiting for the files in hand.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

void RequestStop() {
    if (!stopRequested.exchange(true)) Wake();
}

bool StopRequested() { return stopRequested.load(std::memory_order_relaxed); }

int StopSignal() { return stopSignal.load(); }

int StopWakeFd() { return wakePipe[0]; }
