// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/streams.hpp"

#include "console/device.hpp"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <time.h>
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

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n > 0) {
            data += n;
            size -= static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            awaitReady(fd, POLLOUT);
        } else {
            if (n == 0) errno = EIO; // nothing taken, and no reason given
            return false;
        }
    }
    return true;
}

void writeBriefly(int fd, const char* data, std::size_t size, int milliseconds) {
    // The descriptor is made non-blocking for these writes only.
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) return;
    bool madeNonBlocking = (flags & O_NONBLOCK) == 0;
    if (madeNonBlocking && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    long long deadline = millisecondsOf(now) + milliseconds;
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n > 0) {
            data += n;
            size -= static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 || errno != EAGAIN) break;
        clock_gettime(CLOCK_MONOTONIC, &now);
        long long left = deadline - millisecondsOf(now);
        if (left <= 0) break;
        pollfd wanted{fd, POLLOUT, 0};
        ::poll(&wanted, 1, static_cast<int>(left));
    }
    if (madeNonBlocking) ::fcntl(fd, F_SETFL, flags);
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
