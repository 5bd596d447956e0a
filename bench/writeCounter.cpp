// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into the calculator (LD_PRELOAD): counts its write() calls and
// bytes per descriptor, logs the sizes of the writes to standard output,
// counts the moments it blocks waiting for a key, and at a normal exit records
// its peak memory, all in the shared memory file named by the environment.
#include "bench/writeCounts.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

using veskaron::bench::WriteCounts;

WriteCounts* counts = nullptr;

[[gnu::constructor]] void mapCounts() {
    const char* entry = std::getenv(veskaron::bench::writeCountsFdEntry);
    if (entry == nullptr) return;
    char* end = nullptr;
    long fd = std::strtol(entry, &end, 10);
    if (end == entry || *end != '\0' || fd < 0) return;
    void* shared = mmap(nullptr, sizeof(WriteCounts), PROT_READ | PROT_WRITE, MAP_SHARED,
                        static_cast<int>(fd), 0);
    // The mapping stays; the program itself sees no extra descriptor.
    close(static_cast<int>(fd));
    if (shared != MAP_FAILED) counts = static_cast<WriteCounts*>(shared);
}

// VmHWM of /proc/self/status: the peak of this address space alone. The
// rusage of the process would also count the address space it was spawned
// in, the benchmark's, up to the moment it executed the calculator.
[[gnu::destructor]] void recordPeakMemory() {
    if (counts == nullptr) return;
    int fd = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    char text[4096];
    ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0) return;
    text[n] = '\0';
    const char* entry = std::strstr(text, "VmHWM:");
    if (entry == nullptr) return;
    counts->peakKiB.store(std::strtoull(entry + 6, nullptr, 10));
}

void record(int fd, long written) {
    if (counts == nullptr || fd < 0 || fd >= WriteCounts::fdCount) return;
    std::uint64_t call = counts->calls[fd].fetch_add(1);
    if (written > 0) counts->bytes[fd].fetch_add(static_cast<std::uint64_t>(written));
    if (fd == STDOUT_FILENO) {
        counts->writeSizes[call % WriteCounts::logSize].store(
            written > 0 ? static_cast<std::uint32_t>(written) : 0);
    }
}

} // namespace

extern "C" ssize_t write(int fd, const void* data, size_t size) {
    long written = syscall(SYS_write, fd, data, size);
    int savedErrno = errno;
    record(fd, written);
    errno = savedErrno;
    return written;
}

extern "C" ssize_t writev(int fd, const struct iovec* parts, int count) {
    long written = syscall(SYS_writev, fd, parts, count);
    int savedErrno = errno;
    record(fd, written);
    errno = savedErrno;
    return written;
}

// Declared here rather than taken from <poll.h>, which marks the entries
// write-only: this wrapper reads the descriptor.
struct PollEntry {
    int fd;
    short events;
    short returnedEvents;
};

static_assert(sizeof(PollEntry) == 8, "the layout of struct pollfd");

extern "C" int poll(PollEntry* fds, unsigned long count, int timeout) {
    if (counts != nullptr && timeout < 0 && count == 1 && fds[0].fd == STDIN_FILENO)
        counts->keyWaits.fetch_add(1);
    return static_cast<int>(syscall(SYS_poll, fds, count, timeout));
}

// The key wait with the signal mask of the wait, so that a change of the
// window can cut it short. The kernel writes the time left back, so it gets a
// copy of the caller's timeout.
extern "C" int ppoll(PollEntry* fds, unsigned long count, const timespec* timeout,
                     const sigset_t* mask) {
    if (counts != nullptr && timeout == nullptr && count == 1 && fds[0].fd == STDIN_FILENO)
        counts->keyWaits.fetch_add(1);
    timespec left{};
    if (timeout != nullptr) left = *timeout;
    return static_cast<int>(
        syscall(SYS_ppoll, fds, count, timeout != nullptr ? &left : nullptr, mask, _NSIG / 8));
}
