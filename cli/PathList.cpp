// Reading a list of paths from a file or a pipe.
#include "cli/PathList.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "cli/Stop.h"
#include "cli/SystemError.h"

namespace {

// Waits until `fd` can be read or a stop is asked for, as a pipe from a
// slow producer may keep the list open for long.
bool WaitForInput(int fd) {
    pollfd fds[] = {{fd, POLLIN, 0}, {StopWakeFd(), POLLIN, 0}};
    const nfds_t count = fds[1].fd >= 0 ? 2 : 1;
    while (!StopRequested()) {
        if (poll(fds, count, -1) >= 0 || errno != EINTR) return !StopRequested();
    }
    return false;
}

}  // namespace

std::string ReadPathList(int fd, bool nulSeparated, std::vector<std::string>& paths) {
    const char end = nulSeparated ? '\0' : '\n';
    std::string name;
    char buffer[64 * 1024];
    for (;;) {
        if (!WaitForInput(fd)) return {};
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (count < 0) return "cannot read: " + ErrorText(errno);
        if (count == 0) break;
        for (const char c : std::string_view(buffer, static_cast<size_t>(count))) {
            if (c != end) {
                name += c;
            } else if (!name.empty()) {
                paths.push_back(std::move(name));
                name.clear();
            }
        }
    }
    if (!name.empty()) paths.push_back(std::move(name));
    return {};
}
