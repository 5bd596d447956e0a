// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/terminalPen.hpp"

#include "terminal/codepage.hpp"

namespace veskaron {
namespace {

// A cursor sequence takes four bytes or more (ESC [ n G), a plain character
// one: a step right over up to three cells writes them again as they stand.
constexpr int longestRewrittenStep = 3;

std::string_view attribute(const RenderStyle& style) {
    return drawsColour(style) ? "\x1b[0;37;40m" : "\x1b[0m";
}

} // namespace

void appendNumber(std::string& out, int n) {
    char digits[12];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (count > 0) out += digits[--count];
}

void appendCountedSequence(std::string& out, int count, char final) {
    out += "\x1b[";
    if (count != 1) appendNumber(out, count);
    out += final;
}

void appendGlyph(std::string& out, std::uint8_t code, const RenderStyle& style) {
    if (style.utf8) {
        out += cp437Utf8(code);
    } else if (code < 0x20 || (code >= 0x7F && code < 0xA0)) {
        // Raw control codes would act on the terminal instead of showing.
        out += '?';
    } else {
        out += static_cast<char>(code);
    }
}

void setAttribute(std::string& out, Pen& pen, const RenderStyle& style) {
    if (pen.attributeSet) return;
    out += attribute(style);
    pen.attributeSet = true;
}

void moveCursor(std::string& out, Pen& pen, int row, int column, const std::uint8_t* rowCells,
                int firstRow, const RenderStyle& style) {
    if (pen.row == row && pen.column == column) return;
    const bool sameRow = pen.row == row && pen.column > 0;
    const bool shortStep = column > pen.column && column - pen.column <= longestRewrittenStep;
    if (sameRow && (style.capabilities.columnAddress || column == pen.column - 1 || column == 1 ||
                    shortStep)) {
        if (shortStep) {
            for (int c = pen.column; c < column; ++c) appendGlyph(out, rowCells[c - 1], style);
        } else if (column == pen.column - 1) {
            out += '\b';
        } else if (column == 1) {
            out += '\r';
        } else {
            out += "\x1b[";
            appendNumber(out, column);
            out += 'G';
        }
    } else {
        out += "\x1b[";
        appendNumber(out, row - firstRow + 1);
        if (column != 1) {
            out += ';';
            appendNumber(out, column);
        }
        out += 'H';
    }
    pen.row = row;
    pen.column = column;
}

} // namespace veskaron
