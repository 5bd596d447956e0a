// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/promptedInput.hpp"

#include "console/display.hpp"
#include "console/editLine.hpp"
#include "console/output.hpp"
#include "console/scanNumber.hpp"
#include "console/scanText.hpp"
#include "console/screen.hpp"
#include "console/session.hpp"
#include "runtime/messages.hpp"
#include "runtime/stops.hpp"

#include <optional>

namespace veskaron {
namespace {

// The typed line goes to a redirected standard output once Enter is
// pressed; the end of line goes there and to the screen alike.
void endTypedLine(const std::string& line) {
    if (session.lineDialogue) {
        // The terminal has echoed the line and its end already.
        session.outputColumn = 1;
    } else if (session.toStandardOutput) {
        appendStandardOutput(line);
        endLine();
        nextRow(session.screen);
    } else {
        endLine();
    }
}

// The rows under a refused line; `error` is the caught run-time error, or 0.
void refuse(unsigned error) {
    endLine();
    if (error != 0) {
        writeText(messageText(error));
        endLine();
    }
    writeText(messageText(redoFromStartMessage));
    endLine();
}

// The input statement: prompt, edit, check; `convert` gives the value of an
// accepted line, or nothing for a refused one with the run-time error that
// refuses it, if any, in its second argument. A run-time error raised in a
// conversion is turned into a refusal the same way by the conversion guard;
// the scanner's own errors are taken without a throw, which costs more than
// the rest of the line's work.
template <typename Value, typename Convert>
Value readItem(std::string_view prompt, const void* site, Convert convert) {
    while (true) {
        writeText(prompt);
        std::string line = editLine(site);
        endTypedLine(line);
        unsigned refusal = 0;
        try {
            if (std::optional<Value> value = convert(line, refusal)) return *value;
        } catch (const RunTimeError& error) {
            refusal = error.number;
        }
        refuse(refusal);
    }
}

} // namespace

[[gnu::noinline]] Real readReal(std::string_view prompt) {
    return readItem<Real>(prompt, __builtin_return_address(0),
                          [](const std::string& line, unsigned& refusal) -> std::optional<Real> {
                              NumberScan scan = scanNumber(line);
                              if (scan.status == NumberScan::Status::error) refusal = scan.error;
                              if (scan.status != NumberScan::Status::accepted) return std::nullopt;
                              return scan.value;
                          });
}

[[gnu::noinline]] std::string readText(std::string_view prompt) {
    return readItem<std::string>(prompt, __builtin_return_address(0),
                                 [](const std::string& line, unsigned&) { return scanText(line); });
}

bool textEquals(std::string_view a, std::string_view b) {
    return a == b;
}

} // namespace veskaron
