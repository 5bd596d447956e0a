// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/streams.hpp"

#include "console/device.hpp"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace veskaron {
namespace {

// Waits until fd is ready for `events`; false when a signal cut the wait short.
bool awaitReady(int fd, short events) {
    pollfd wanted{fd, events, 0};
    return ::poll(&wanted, 1, -1) >= 0;
}

// One read, waiting while a non-blocking descriptor has nothing yet: the
// byte count, 0 at the end, or -1 with errno (EINTR when a signal cut the
// wait short).
ssize_t readWaiting(int fd, char* buffer, std::size_t size) {
    while (true) {
        ssize_t n = ::read(fd, buffer, size);
        if (n >= 0 || errno != EAGAIN) return n;
        if (!awaitReady(fd, POLLIN)) return -1;
    }
}

} // namespace

void openStandardDescriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor is fd itself, the lower ones being open.
        int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

WriteOutcome writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n > 0) {
            data += n;
            size -= static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            awaitReady(fd, POLLOUT);
        } else if (n < 0 && (errno == EPIPE || errno == EIO)) {
            return WriteOutcome::broken;
        } else {
            return WriteOutcome::refused;
        }
    }
    return WriteOutcome::written;
}

InputRead readStandardInput(char* buffer, std::size_t size, std::size_t& count) {
    // Only a real end ends the input: a non-blocking one is waited for.
    ssize_t n = readWaiting(STDIN_FILENO, buffer, size);
    if (n < 0 && errno == EINTR) return InputRead::interrupted;
    if (n <= 0) return InputRead::ended;
    count = static_cast<std::size_t>(n);
    return InputRead::bytes;
}

} // namespace veskaron
