// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminalEmulator.hpp"

#include "terminal/codepage.hpp"

#include <algorithm>
#include <map>

namespace veskaron::testing {
namespace {

// The code page 437 byte of each glyph the renderer draws; the blank that
// byte 0 is drawn as reads as a blank.
const std::map<std::string, std::uint8_t, std::less<>>& glyphCodes() {
    // Built on the first call and kept for the later ones, as each glyph that apply() completes is
    // looked up here.
    static const std::map<std::string, std::uint8_t, std::less<>> codes = [] {
        std::map<std::string, std::uint8_t, std::less<>> map;
        for (int code = 255; code >= 0; --code)
            map[std::string(cp437Utf8(static_cast<std::uint8_t>(code)))] =
                static_cast<std::uint8_t>(code);
        return map;
    }();
    return codes;
}

// Splits at the semicolons and gives -1 for a number left out: "5;" becomes 5 and -1, and an empty
// string a single -1. That lets parameter() put the default in its place.
std::vector<int> numbersOf(std::string_view parameters) {
    std::vector<int> numbers;
    int value = -1;
    for (char c : parameters) {
        if (c == ';') {
            numbers.push_back(value);
            value = -1;
        } else {
            // The first digit replaces the -1 mark and later ones shift the value: "12" goes from
            // -1 to 1 to 12.
            value = (value < 0 ? 0 : value * 10) + (c - '0');
        }
    }
    numbers.push_back(value);
    return numbers;
}

// A parameter, `otherwise` when left out or 0 where 0 means the default.
int parameter(const std::vector<int>& numbers, std::size_t i, int otherwise) {
    return i < numbers.size() && numbers[i] > 0 ? numbers[i] : otherwise;
}

} // namespace

// The scroll region starts as the whole screen, from row 1 to `height`.
TerminalEmulator::TerminalEmulator(int width, int height, TerminalCapabilities capabilities,
                                   bool utf8)
    : width_(width), height_(height), capabilities_(std::move(capabilities)), utf8_(utf8),
      cells_(static_cast<std::size_t>(width * height)), bottom_(height) {}

// Rows and columns count from 1, so at width 80 row 2, column 1 is index 80. The caller must stay
// within the screen, as nothing is checked here.
const EmulatedCell& TerminalEmulator::cell(int row, int column) const {
    return cells_[static_cast<std::size_t>((row - 1) * width_ + column - 1)];
}

EmulatedCell& TerminalEmulator::at(int row, int column) {
    return cells_[static_cast<std::size_t>((row - 1) * width_ + column - 1)];
}

// An erased cell takes the program's colours only if they are on and the terminal erases with the
// current background.
EmulatedCell TerminalEmulator::blank() const {
    return {' ', capabilities_.backColourErase && programColours_};
}

// Keeps the first message, and returns false so that a caller can fail and return in one
// statement.
bool TerminalEmulator::fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
    return false;
}

// A character in the last column leaves the cursor there with the wrap pending, and only the next
// character moves to a new row. Filling the bottom right cell therefore does not scroll by itself.
void TerminalEmulator::print(std::uint8_t code) {
    if (pendingWrap_) {
        column_ = 1;
        lineFeed();
    }
    at(row_, column_) = {code, programColours_};
    if (column_ == width_) {
        pendingWrap_ = true;
    } else {
        ++column_;
    }
}

// Keeps the column. On the region's last row the region scrolls; below the region the cursor moves
// down until the screen's last row and then stays.
void TerminalEmulator::lineFeed() {
    pendingWrap_ = false;
    if (row_ == bottom_) {
        scrollUp(top_, bottom_, 1);
    } else if (row_ < height_) {
        ++row_;
    }
}

// Works from the top down, so each row is read before it is overwritten. With rows 1 to 24 and a
// count of 1, row 1 takes row 2 and row 24 becomes blank.
void TerminalEmulator::scrollUp(int top, int bottom, int count) {
    count = std::min(count, bottom - top + 1);
    for (int row = top; row <= bottom; ++row)
        for (int column = 1; column <= width_; ++column)
            at(row, column) = row + count <= bottom ? at(row + count, column) : blank();
}

// Both ends are included, and the cursor does not move.
void TerminalEmulator::eraseCells(int row, int from, int to) {
    for (int column = from; column <= to; ++column) at(row, column) = blank();
}

bool TerminalEmulator::escape(char final) {
    switch (final) {
    // Only the position is saved, not the colours or a pending wrap, so after ESC 8 the next
    // character lands on the restored cell itself.
    case '7':
        savedRow_ = row_;
        savedColumn_ = column_;
        return true;
    case '8':
        row_ = savedRow_;
        column_ = savedColumn_;
        pendingWrap_ = false;
        return true;
    case 'D': lineFeed(); return true;
    // The keypad modes change nothing that is kept here.
    case '=':
    case '>': return true;
    default: return fail(std::string("ESC ") + final);
    }
}

// Sequences with intermediate bytes and those starting with '?' are settled first; the rest go by
// their final byte. Each is checked against the capabilities before it changes anything.
bool TerminalEmulator::sequence(char final, std::string_view parameters,
                                std::string_view intermediates) {
    const std::string name = "CSI " + std::string(parameters) + std::string(intermediates) + final;
    if (!intermediates.empty()) {
        // The cursor's shape.
        if (intermediates == " " && final == 'q' && capabilities_.cursorShapes) return true;
        return fail(name);
    }
    if (!parameters.empty() && parameters[0] == '?') {
        const std::string_view mode = parameters.substr(1);
        if ((final == 'h' || final == 'l') &&
            ((mode == "25" && capabilities_.cursorVisibility) || mode == "1"))
            return true;
        if (final == 'c') return true; // the Linux console's cursor shapes
        return fail(name);
    }
    const std::vector<int> numbers = numbersOf(parameters);
    const int n = parameter(numbers, 0, 1);
    const TerminalCapabilities& c = capabilities_;
    // Tells the one-at-a-time forms from the counted ones: "CSI @" is accepted with
    // insertCharacter alone, while "CSI 2@" needs insertCharacters.
    const bool counted = !parameters.empty();
    switch (final) {
    case 'H':
        row_ = std::min(parameter(numbers, 0, 1), height_);
        column_ = std::min(parameter(numbers, 1, 1), width_);
        break;
    case 'G':
        if (!c.columnAddress) return fail(name);
        column_ = std::min(n, width_);
        break;
    // Without parameters the region is the whole screen again. Setting it also sends the cursor
    // home, so a sender that wants its position back has to save it before.
    case 'r':
        if (!c.scrollRegion) return fail(name);
        top_ = parameter(numbers, 0, 1);
        bottom_ = std::min(parameter(numbers, 1, height_), height_);
        row_ = 1;
        column_ = 1;
        break;
    case 'J':
        if (parameters != "2") return fail(name);
        for (int row = 1; row <= height_; ++row) eraseCells(row, 1, width_);
        break;
    case 'K':
        // Even an explicit 0 is refused here; only the bare form passes.
        if (!c.eraseLine || counted) return fail(name);
        eraseCells(row_, column_, width_);
        break;
    case 'X':
        if (!c.eraseCharacters) return fail(name);
        eraseCells(row_, column_, std::min(width_, column_ + n - 1));
        break;
    case '@':
        if (!(c.insertCharacters || (c.insertCharacter && !counted))) return fail(name);
        // Runs from the right so that each cell is read before it is overwritten. At width 80,
        // column 5 and n = 2, column 80 takes 78, column 7 takes 5, and columns 5 and 6 become
        // blank.
        for (int column = width_; column >= column_; --column)
            at(row_, column) = column - n >= column_ ? at(row_, column - n) : blank();
        break;
    case 'P':
        if (!(c.deleteCharacters || (c.deleteCharacter && !counted))) return fail(name);
        // Runs from the left for the same reason: with those numbers column 5 takes 7, and columns
        // 79 and 80 become blank.
        for (int column = column_; column <= width_; ++column)
            at(row_, column) = column + n <= width_ ? at(row_, column + n) : blank();
        break;
    case 'S':
        if (!c.scrollUp) return fail(name);
        scrollUp(top_, bottom_, n);
        return true; // the cursor stays, its wrap state too
    case 'm':
        if (parameters == "0;37;40") {
            if (!c.colours) return fail(name);
            programColours_ = true;
        } else if (parameters == "0") {
            programColours_ = false;
        } else {
            return fail(name);
        }
        return true;
    default: return fail(name);
    }
    // Reached by the cases that break, erasing ones included: a wrap still pending is dropped, and
    // the next character overwrites the cell under the cursor.
    pendingWrap_ = false;
    return true;
}

// Takes one byte at a time through three states. The bytes before a failing one have already taken
// effect, and the call must end on a whole sequence, since the state is not carried over to the
// next call.
bool TerminalEmulator::apply(std::string_view bytes) {
    enum class State { ground, escape, csi } state = State::ground;
    std::string parameters;
    std::string intermediates;
    for (char byte : bytes) {
        const auto code = static_cast<std::uint8_t>(byte);
        if (state == State::escape) {
            if (byte == '[') {
                state = State::csi;
                parameters.clear();
                intermediates.clear();
                continue;
            }
            state = State::ground;
            if (!escape(byte)) return false;
            continue;
        }
        if (state == State::csi) {
            if (code >= 0x30 && code <= 0x3F) {
                parameters += byte;
            } else if (code >= 0x20 && code <= 0x2F) {
                intermediates += byte;
            } else if (code >= 0x40 && code <= 0x7E) {
                state = State::ground;
                if (!sequence(byte, parameters, intermediates)) return false;
            } else {
                return fail("a control code inside a control sequence");
            }
            continue;
        }
        // Comes before the switch, so the later bytes of a glyph are never taken for characters of
        // their own.
        if (glyphLength_ > 0) {
            glyph_ += byte;
            if (static_cast<int>(glyph_.size()) < glyphLength_) continue;
            const auto found = glyphCodes().find(glyph_);
            if (found == glyphCodes().end()) return fail("a glyph not in code page 437");
            glyph_.clear();
            glyphLength_ = 0;
            print(found->second);
            continue;
        }
        switch (code) {
        case 0x1B: state = State::escape; break;
        case '\r':
            column_ = 1;
            pendingWrap_ = false;
            break;
        case '\n':
            // The terminal's output settings may add a carriage return to it.
            return fail("a line feed");
        case '\b':
            column_ = std::max(1, column_ - 1);
            pendingWrap_ = false;
            break;
        case '\a': break;
        default:
            if (code < 0x20 || code == 0x7F) return fail("control code " + std::to_string(code));
            if (utf8_ && code >= 0x80) {
                // The lead byte gives the length: 0xE2 starts a glyph of three bytes.
                glyphLength_ = code >= 0xF0 ? 4 : code >= 0xE0 ? 3 : 2;
                glyph_.assign(1, byte);
            } else {
                print(code);
            }
        }
    }
    if (state != State::ground || glyphLength_ > 0) return fail("bytes cut in a sequence");
    return true;
}

} // namespace veskaron::testing
