// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "console/lineModel.hpp"
#include "console/screen.hpp"

#include <array>
#include <cstddef>
#include <string>

namespace veskaron {

// A redirected standard input: its bytes are the keys.
struct RedirectedInput {
    std::array<char, 64 * 1024> buffer;
    std::size_t position = 0;
    std::size_t length = 0;
    bool ended = false;
    bool afterCarriageReturn = false;
};

// Everything a run of the console keeps: the screen, the streams, the line
// being edited. Made afresh once, when the console opens.
struct Session {
    bool open = false; // openConsole has finished: the screen and the buffers are there
    Screen screen;
    bool toStandardOutput = false;  // standard output is not the console
    bool fromStandardInput = false; // standard input is not the console
    bool lineDialogue = false;      // the keys come from a terminal that echoes the lines itself
    bool drawing = false;           // the console follows the screen; off once the stops write
    int outputColumn = 1;
    std::string standardOutput; // bytes not yet written to standard output
    LineModel lineModel;
    RedirectedInput input;
};

extern Session session;

} // namespace veskaron
