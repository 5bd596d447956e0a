// SPDX-License-Identifier: GPL-3.0-or-later
// The redirected standard streams, read and written through their handles
// as bytes: no text mode, so CR LF and every other byte go through unchanged.
#include "console/device.hpp"
#include "platform/windows/windowsConsole.hpp"

#include <algorithm>

namespace veskaron {
namespace {

// The most that one call reads or writes.
constexpr std::size_t largestTransfer = 1 << 20;

// The reader of the output has gone: Windows has no signal for it.
bool isBrokenOutput(DWORD error) {
    return error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE ||
           error == ERROR_PIPE_NOT_CONNECTED;
}

// Ends the run at once, with nothing more written: the console put back and
// a failure status.
[[noreturn]] void endOnBrokenOutput() {
    putConsoleBack();
    ExitProcess(1);
}

} // namespace

InputRead readStandardInput(char* buffer, std::size_t size, std::size_t& count) {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (!isHandle(input)) return InputRead::ended;
    DWORD read = 0;
    // A pipe whose writer has gone fails, or (under wine) gives nothing, as
    // a file at its end does.
    if (!ReadFile(input, buffer, static_cast<DWORD>(std::min(size, largestTransfer)), &read,
                  nullptr) ||
        read == 0)
        return InputRead::ended;
    count = read;
    return InputRead::bytes;
}

void writeStandardOutput(std::string_view bytes) {
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!isHandle(output)) return;
    while (!bytes.empty()) {
        DWORD written = 0;
        if (!WriteFile(output, bytes.data(),
                       static_cast<DWORD>(std::min(bytes.size(), largestTransfer)), &written,
                       nullptr)) {
            if (isBrokenOutput(GetLastError())) endOnBrokenOutput();
            return; // any other refusal is not reported
        }
        // A pipe in no-wait mode that is full takes nothing for now.
        if (written == 0) Sleep(1);
        bytes.remove_prefix(written);
    }
}

} // namespace veskaron
