// SPDX-License-Identifier: GPL-3.0-or-later
// A small terminal for the renderer's tests: it carries out the sequences the
// renderer sends, as an xterm does, and keeps each cell's character and
// whether it shows the program's colours. A sequence that the terminal's
// description lacks, or that it does not know, is an error; so is a line
// feed, to which the terminal's output settings may add a carriage return.
#pragma once

#include "terminal/capabilities.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace veskaron::testing {

struct EmulatedCell {
    std::uint8_t code = ' ';     // as code page 437
    bool programColours = false; // light grey on black, not the terminal's own
};

class TerminalEmulator {
public:
    TerminalEmulator(int width, int height, TerminalCapabilities capabilities, bool utf8);

    // Carries out the bytes; false with `error()` set at the first one it
    // cannot take.
    bool apply(std::string_view bytes);

    const EmulatedCell& cell(int row, int column) const;
    int cursorRow() const { return row_; }
    int cursorColumn() const { return column_; }
    const std::string& error() const { return error_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    void print(std::uint8_t code);
    void lineFeed();
    void scrollUp(int top, int bottom, int count);
    void eraseCells(int row, int from, int to);
    EmulatedCell blank() const;
    bool sequence(char final, std::string_view parameters, std::string_view intermediates);
    bool escape(char final);
    bool fail(std::string message);
    EmulatedCell& at(int row, int column);

    int width_;
    int height_;
    TerminalCapabilities capabilities_;
    bool utf8_;
    std::vector<EmulatedCell> cells_;
    int row_ = 1;
    int column_ = 1;
    bool pendingWrap_ = false;
    bool programColours_ = false;
    int top_ = 1;
    int bottom_;
    int savedRow_ = 1;
    int savedColumn_ = 1;
    std::string error_;
    // A UTF-8 sequence being read.
    std::string glyph_;
    int glyphLength_ = 0;
};

} // namespace veskaron::testing
