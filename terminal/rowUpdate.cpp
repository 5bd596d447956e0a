// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/rowUpdate.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace veskaron {
namespace {

// A gap of up to four unchanged cells in a run of changes is written again
// rather than jumped over: a cursor sequence takes four bytes or more.
constexpr int longestRewrittenGap = 4;

// One way of drawing the row, tried: its bytes, the pen after them, what the
// row then shows, and the cells that must still be written though they hold
// what is wanted (erased or moved in, in the terminal's own colours).
struct RowDraft {
    std::string out;
    Pen pen;
    std::vector<std::uint8_t> shown; // column 1 first
    std::vector<bool> mustWrite;     // empty where the terminal erases in the current colours
    // A draft that reaches this many bytes cannot win: it is given up.
    std::size_t budget = SIZE_MAX;
    bool over() const { return out.size() >= budget; }
};

struct RowTarget {
    const std::uint8_t* wanted;
    int row;
    int width;
    int firstRow;
    const RenderStyle& style;
};

bool differs(const RowDraft& d, const RowTarget& t, int column) {
    const auto at = static_cast<std::size_t>(column - 1);
    return d.shown[at] != t.wanted[at] || (!d.mustWrite.empty() && d.mustWrite[at]);
}

void moveTo(RowDraft& d, const RowTarget& t, int column) {
    moveCursor(d.out, d.pen, t.row, column, d.shown.data(), t.firstRow, t.style);
}

// Writes the cells of columns `from` to `to` that differ, as runs.
void drawCells(RowDraft& d, const RowTarget& t, int from, int to) {
    int column = from;
    while (column <= to && !d.over()) {
        if (!differs(d, t, column)) {
            ++column;
            continue;
        }
        int end = column;
        int last = column;
        while (end <= to) {
            if (differs(d, t, end)) {
                last = end;
            } else if (end - last > longestRewrittenGap) {
                break;
            }
            ++end;
        }
        moveTo(d, t, column);
        setAttribute(d.out, d.pen, t.style);
        for (int c = column; c <= last; ++c) {
            const auto at = static_cast<std::size_t>(c - 1);
            appendGlyph(d.out, t.wanted[at], t.style);
            d.shown[at] = t.wanted[at];
            if (!d.mustWrite.empty()) d.mustWrite[at] = false;
        }
        // After the window's last column the terminal's own wrap state is not
        // ours to rely on.
        d.pen.column = last + 1 > t.width ? 0 : last + 1;
        if (d.pen.column == 0) d.pen.row = 0;
        column = last + 1;
    }
}

bool mayErase(const RenderStyle& style) {
    return !erasesInOtherColours(style) &&
           (style.capabilities.eraseLine || style.capabilities.eraseCharacters);
}

// The cheaper of writing every differing cell and of writing those before
// the blank end of the wanted row and erasing the rest (EL, or ECH up to the
// last cell shown that is not blank).
RowDraft finish(const RowDraft& start, const RowTarget& t) {
    RowDraft written = start;
    drawCells(written, t, 1, t.width);
    if (!mayErase(t.style) || start.over()) return written;

    int blankFrom = t.width + 1;
    while (blankFrom > 1 && t.wanted[blankFrom - 2] == ' ') --blankFrom;
    int eraseFrom = blankFrom;
    while (eraseFrom <= t.width && start.shown[static_cast<std::size_t>(eraseFrom - 1)] == ' ')
        ++eraseFrom;
    if (eraseFrom > t.width) return written;
    int eraseTo = t.width;
    while (start.shown[static_cast<std::size_t>(eraseTo - 1)] == ' ') --eraseTo;

    RowDraft erased = start;
    erased.budget = std::min(start.budget, written.out.size());
    drawCells(erased, t, 1, eraseFrom - 1);
    moveTo(erased, t, eraseFrom);
    setAttribute(erased.out, erased.pen, t.style);
    if (t.style.capabilities.eraseLine) {
        erased.out += "\x1b[K";
        eraseTo = t.width;
    } else {
        appendCountedSequence(erased.out, eraseTo - eraseFrom + 1, 'X');
    }
    std::fill(erased.shown.begin() + eraseFrom - 1, erased.shown.begin() + eraseTo, ' ');
    return erased.out.size() < written.out.size() ? erased : written;
}

// Inserting (count > 0) or deleting (count < 0) characters at the cursor, in
// one sequence, or one character at a time where the terminal has only that.
void shiftSequence(std::string& out, int count, const TerminalCapabilities& c) {
    const bool insert = count > 0;
    const int cells = insert ? count : -count;
    const char final = insert ? '@' : 'P';
    if (insert ? c.insertCharacters : c.deleteCharacters) {
        appendCountedSequence(out, cells, final);
    } else {
        for (int i = 0; i < cells; ++i) appendCountedSequence(out, 1, final);
    }
}

RowDraft shifted(const RowDraft& start, const RowTarget& t, int column, int count) {
    RowDraft d = start;
    moveTo(d, t, column);
    setAttribute(d.out, d.pen, t.style);
    shiftSequence(d.out, count, t.style.capabilities);
    const auto from = d.shown.begin() + column - 1;
    const auto blanks = static_cast<std::size_t>(count > 0 ? count : -count);
    const bool ownColours = erasesInOtherColours(t.style);
    if (count > 0) {
        std::copy_backward(from, d.shown.end() - count, d.shown.end());
        std::fill(from, from + count, ' ');
        if (ownColours) std::fill_n(d.mustWrite.begin() + column - 1, blanks, true);
    } else {
        std::copy(from - count, d.shown.end(), from);
        std::fill(d.shown.end() + count, d.shown.end(), ' ');
        if (ownColours) std::fill(d.mustWrite.end() + count, d.mustWrite.end(), true);
    }
    return finish(d, t);
}

} // namespace

std::size_t updateRow(std::string& out, Pen& pen, std::uint8_t* shown, const std::uint8_t* wanted,
                      int row, int width, int firstRow, const RenderStyle& style, bool mayShift,
                      std::size_t budget) {
    const auto cells = static_cast<std::size_t>(width);
    const auto mismatch = std::mismatch(shown, shown + width, wanted);
    if (mismatch.first == shown + width) return 0;
    const int column = static_cast<int>(mismatch.first - shown) + 1;

    const RowTarget target{wanted, row, width, firstRow, style};
    RowDraft start{std::string(), pen, std::vector<std::uint8_t>(shown, shown + width),
                   std::vector<bool>(erasesInOtherColours(style) ? cells : 0, false), budget};
    RowDraft best = finish(start, target);
    // A shift takes three bytes at least.
    constexpr std::size_t shiftBytes = 3;

    // What the row shows from `column` on, moved by `count` cells, matches
    // where it is wanted in its first two cells at least.
    const TerminalCapabilities& c = style.capabilities;
    const bool inserts = mayShift && (c.insertCharacters || c.insertCharacter);
    const bool deletes = mayShift && (c.deleteCharacters || c.deleteCharacter);
    const auto matches = [&](int showing, int wantedAt) {
        return showing >= 1 && showing <= width && wantedAt >= 1 && wantedAt <= width &&
               shown[showing - 1] == wanted[wantedAt - 1];
    };
    for (int count = 1; count <= width - column && best.out.size() > shiftBytes; ++count) {
        start.budget = std::min(budget, best.out.size());
        const int to = column + count;
        if (inserts && shown[column - 1] != ' ' && matches(column, to) &&
            (to == width || matches(column + 1, to + 1))) {
            RowDraft draft = shifted(start, target, column, count);
            if (draft.out.size() < best.out.size()) best = std::move(draft);
        }
        if (deletes && shown[to - 1] != ' ' && matches(to, column) &&
            (to == width || matches(to + 1, column + 1))) {
            RowDraft draft = shifted(start, target, column, -count);
            if (draft.out.size() < best.out.size()) best = std::move(draft);
        }
    }

    out += best.out;
    pen = best.pen;
    std::copy(best.shown.begin(), best.shown.end(), shown);
    return best.out.size();
}

} // namespace veskaron
