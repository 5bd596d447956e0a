// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/childProcess.hpp"

#include "bench/paths.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace veskaron::bench {
namespace {

// A variable that is set but empty counts as unset, so the fallback applies to it too.
std::string fromEnvironment(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? value : fallback;
}

} // namespace

std::string calculatorPath() {
    return fromEnvironment("VESKARON_BINARY", builtCalculatorPath);
}

std::string x87CalculatorPath() {
    return fromEnvironment("VESKARON_X87_BINARY", builtX87CalculatorPath);
}

std::string previousCalculatorPath() {
    return fromEnvironment("VESKARON_PREVIOUS_BINARY", "");
}

std::string writeCounterPath() {
    return fromEnvironment("VESKARON_WRITE_COUNTER", builtWriteCounterPath);
}

pid_t spawnCalculator(const SpawnSetup& setup) {
    const std::string path = setup.program.empty() ? calculatorPath() : setup.program;
    std::vector<char*> environment;
    // The array holds pointers into the strings of `setup`, which must outlive the spawn. The
    // child gets these entries alone and inherits nothing from this process's environment.
    for (const std::string& entry : setup.environment)
        environment.push_back(const_cast<char*>(entry.c_str()));
    environment.push_back(nullptr);
    char* arguments[] = {const_cast<char*>(path.c_str()), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    if (!setup.terminalPath.empty()) {
        // The new session is made before the file actions run. The child is then a session leader
        // without a terminal, so on Linux opening the terminal without O_NOCTTY makes it the
        // controlling one.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, setup.terminalPath.c_str(), O_RDWR,
                                         0);
        posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDERR_FILENO);
    } else {
        // The duplicates made by dup2 lose close-on-exec, so close-on-exec descriptors can be
        // passed here. Standard error stays the one inherited from this process.
        posix_spawn_file_actions_adddup2(&actions, setup.input, STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, setup.output, STDOUT_FILENO);
    }
    pid_t pid = -1;
    {
        // The child inherits the processor set of its parent at the spawn.
        ProcessorPin pin(setup.cpu < 0 ? std::vector<int>{} : std::vector<int>{setup.cpu});
        // posix_spawn returns the error number itself, and after a failure the value of `pid` is
        // unspecified, hence the reset to -1.
        if (posix_spawn(&pid, path.c_str(), &actions, &attributes, arguments, environment.data()) !=
            0)
            pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return pid;
}

Ending awaitEnd(pid_t pid, double timeoutSeconds) {
    Ending ending;
    // A failed spawn's -1 must not go further: wait4 would take it as any child, and kill as every
    // process it may signal.
    if (pid <= 0) return ending;
    // A descriptor that becomes readable when the child ends, where the
    // kernel offers one; otherwise the wait below blocks.
    int pidFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    bool inTime = true;
    if (pidFd >= 0) {
        pollfd wanted{pidFd, POLLIN, 0};
        int ready;
        do {
            ready = poll(&wanted, 1, static_cast<int>(timeoutSeconds * 1000));
        } while (ready < 0 && errno == EINTR);
        close(pidFd);
        // Only a result of 0 means the time ran out. The killed child is still reaped by the wait
        // below, so no zombie stays and its usage is recorded.
        if (ready == 0) {
            inTime = false;
            kill(pid, SIGKILL);
        }
    }
    int status = 0;
    while (wait4(pid, &status, 0, &ending.usage) < 0) {
        if (errno != EINTR) return ending;
    }
    ending.status = status;
    // A child that ends with status 0 just after the timeout, before the signal reaches it, still
    // counts as late.
    ending.exited = inTime && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return ending;
}

bool readUntil(int fd, std::string& into, std::string_view wanted, double limitSeconds) {
    const Clock::time_point begin = Clock::now();
    // The whole string is searched each time, so text split over two reads is found, and text
    // already in `into` succeeds without reading.
    while (into.find(wanted) == std::string::npos) {
        if (secondsBetween(begin, Clock::now()) > limitSeconds || !readAvailable(fd, into, 100))
            return false;
    }
    return true;
}

bool drainToEnd(int fd, double limitSeconds) {
    const Clock::time_point begin = Clock::now();
    std::string ignored;
    while (readAvailable(fd, ignored, 100)) {
        if (secondsBetween(begin, Clock::now()) > limitSeconds) return false;
        ignored.clear();
    }
    return true;
}

// True means that reading may go on, not that bytes came: a timeout or an interrupting signal also
// gives true with `into` unchanged. Callers that loop need their own time limit.
bool readAvailable(int fd, std::string& into, int timeoutMilliseconds) {
    pollfd wanted{fd, POLLIN, 0};
    int ready = poll(&wanted, 1, timeoutMilliseconds);
    if (ready < 0) return errno == EINTR;
    if (ready == 0) return true;
    char buffer[64 * 1024];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0) return errno == EINTR || errno == EAGAIN;
    if (n == 0) return false;
    into.append(buffer, static_cast<std::size_t>(n));
    return true;
}

std::optional<PseudoTerminal> openPseudoTerminal(int width, int height) {
    // Close-on-exec keeps the child from holding a copy of the master, which would prevent the
    // hang-up when this process closes its own.
    int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0) return std::nullopt;
    char name[128];
    winsize size{};
    size.ws_col = static_cast<unsigned short>(width);
    size.ws_row = static_cast<unsigned short>(height);
    // The other side can be opened only after grantpt and unlockpt. The size is set here so that
    // the child finds it from its start.
    if (grantpt(master) != 0 || unlockpt(master) != 0 ||
        ptsname_r(master, name, sizeof name) != 0 || ioctl(master, TIOCSWINSZ, &size) != 0) {
        close(master);
        return std::nullopt;
    }
    return PseudoTerminal{master, name};
}

int memoryFile(std::string_view text) {
    int fd = memfd_create("veskaronInput", MFD_CLOEXEC);
    if (fd < 0) return -1;
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) {
            close(fd);
            return -1;
        }
        done += static_cast<std::size_t>(n);
    }
    // The writes leave the offset at the end, where a reader would get end of file at once.
    // Duplicated descriptors share this offset, so a child's reading moves it here too.
    lseek(fd, 0, SEEK_SET);
    return fd;
}

ProcessorPin::ProcessorPin(const std::vector<int>& cpus) {
    // Returning here leaves `pinned_` false, so the destructor restores nothing.
    if (cpus.empty() || sched_getaffinity(0, sizeof saved_, &saved_) != 0) return;
    cpu_set_t only;
    CPU_ZERO(&only);
    for (int cpu : cpus) CPU_SET(cpu, &only);
    pinned_ = sched_setaffinity(0, sizeof only, &only) == 0;
}

ProcessorPin::~ProcessorPin() {
    if (pinned_) sched_setaffinity(0, sizeof saved_, &saved_);
}

std::vector<int> allowedProcessors() {
    std::vector<int> cpus;
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return cpus;
    // The numbers come in ascending order: a set of 0, 2 and 3 gives {0, 2, 3}.
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
    return cpus;
}

} // namespace veskaron::bench
