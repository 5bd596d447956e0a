// SPDX-License-Identifier: GPL-3.0-or-later
// An overflow of the program's stack is a fault like any other: its handler
// runs on a stack of its own and puts the terminal back before the fault
// ends the process.
#include "console/device.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace veskaron {
namespace {

volatile int deepest = 1 << 30;

[[gnu::noinline]] int descend(int depth) {
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    if (depth < deepest) return descend(depth + 1) + frame[0];
    return frame[0];
}

// In the child: the pseudo-terminal as its controlling terminal and its
// standard streams, the terminal taken over, then a recursion without end.
[[noreturn]] void overflowOnTheTerminal(int slave) {
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    setenv("TERM", "xterm", 1);
    openDevice();
    _exit(descend(0) == 0 ? 3 : 4);
}

TEST(SignalStack, StackOverflowPutsTheTerminalBack) {
    int master = -1;
    int slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios before{};
    ASSERT_EQ(tcgetattr(slave, &before), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(master);
        overflowOnTheTerminal(slave);
    }
    std::string output;
    int status = 0;
    for (int waited = 0; waited < 20000; waited += 10) {
        pollfd ready{master, POLLIN, 0};
        if (poll(&ready, 1, 10) > 0) {
            char bytes[4096];
            ssize_t n = read(master, bytes, sizeof bytes);
            if (n > 0) output.append(bytes, static_cast<std::size_t>(n));
        }
        if (waitpid(child, &status, WNOHANG) == child) break;
    }
    termios after{};
    ASSERT_EQ(tcgetattr(slave, &after), 0);
    close(master);
    close(slave);
    // Ended by the fault, or by the sanitizer's report of it.
    EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) ||
                (WIFEXITED(status) && WEXITSTATUS(status) != 3 && WEXITSTATUS(status) != 4))
        << status;
    EXPECT_NE(output.find("\x1b"
                          "7\x1b[r\x1b"
                          "8\x1b[0m"),
              std::string::npos)
        << testing::PrintToString(output);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
}

} // namespace
} // namespace veskaron
