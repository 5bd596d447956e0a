// SPDX-License-Identifier: GPL-3.0-or-later
// Whole sessions in-process: any bytes as a redirected standard input, the
// dialogue captured from a redirected standard output.
#include "app/program.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

int memoryFile(const std::uint8_t* data, std::size_t size) {
    int fd = memfd_create("veskaron", 0);
    if (fd < 0) std::abort();
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, data + done, size - done);
        if (n <= 0) std::abort();
        done += static_cast<std::size_t>(n);
    }
    lseek(fd, 0, SEEK_SET);
    return fd;
}

std::string readAll(int fd) {
    std::string all;
    lseek(fd, 0, SEEK_SET);
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        all.append(buffer, static_cast<std::size_t>(n));
    return all;
}

void check(bool condition, const char* what, const std::string& output) {
    if (condition) return;
    std::fprintf(stderr, "session output malformed: %s\n%s\n", what, output.c_str());
    std::abort();
}

bool isReportLine(std::string_view line) {
    static constexpr std::string_view texts[] = {"Overflow", "Division by zero",
                                                 "Illegal function call", "Input past end of file"};
    for (std::string_view text : texts) {
        std::string_view tail = " in module VESKARON at address ";
        if (line.size() == text.size() + tail.size() + 9 && line.substr(0, text.size()) == text &&
            line.substr(text.size(), tail.size()) == tail) {
            std::string_view where = line.substr(text.size() + tail.size());
            for (std::size_t i = 0; i < 9; ++i) {
                char c = where[i];
                bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
                if (i == 4 ? c != ':' : !hex) return false;
            }
            return true;
        }
    }
    return false;
}

// Every refusal is an empty row, an optional error text and "Redo from
// start"; the run ends normally, with one report as its last line, or with
// "*Break*". Typed text always follows a prompt, so no line of the user's
// can pass for one of these.
void checkDialogue(const std::string& output) {
    std::vector<std::string_view> lines;
    std::string_view rest(output);
    for (std::size_t end = rest.find("\r\n"); end != std::string_view::npos;
         end = rest.find("\r\n")) {
        lines.push_back(rest.substr(0, end));
        rest.remove_prefix(end + 2);
    }
    const bool endsWithBreak = rest.ends_with("*Break*");
    check(rest.empty() || endsWithBreak, "last output", output);
    check(!lines.empty() || endsWithBreak, "no dialogue", output);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == "Redo from start") {
            bool afterEmpty = i >= 1 && lines[i - 1].empty();
            bool afterError = i >= 2 && lines[i - 2].empty() &&
                              (lines[i - 1] == "Overflow" || lines[i - 1] == "Type mismatch");
            check(afterEmpty || afterError, "refusal rows", output);
        }
        if (isReportLine(lines[i]))
            check(i + 1 == lines.size() && rest.empty(), "report not last", output);
    }
    if (!endsWithBreak) {
        std::string_view last = lines.back();
        check(last.starts_with("Return to options menu? (Y or N) ") || isReportLine(last),
              "the end of the run", output);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    unsetenv("NO87");
    int input = memoryFile(data, size);
    int output = memfd_create("veskaron-output", 0);
    int savedInput = dup(STDIN_FILENO);
    int savedOutput = dup(STDOUT_FILENO);
    dup2(input, STDIN_FILENO);
    dup2(output, STDOUT_FILENO);

    int status = veskaron::runProgram();

    dup2(savedInput, STDIN_FILENO);
    dup2(savedOutput, STDOUT_FILENO);
    close(savedInput);
    close(savedOutput);
    std::string dialogue = readAll(output);
    close(input);
    close(output);

    check(status == 0, "exit status", dialogue);
    // Bounded work: each byte of input leads to a bounded amount of output.
    check(dialogue.size() <= 4096 + 2048 * size, "output out of proportion", dialogue);
    checkDialogue(dialogue);
    return 0;
}
