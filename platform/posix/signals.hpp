// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace veskaron {

// The handlers of this run: every signal whose default action ends the
// process puts the terminal back first and then ends it as it would have;
// the stop from the keyboard's suspend key, the continue and the change of
// the window size have their own. A signal ignored at start stays ignored.
// In a line dialogue the terminal's interrupt key is the break key.
void installSignalHandlers(bool lineDialogue);

// Each signal handled as it was before installSignalHandlers.
void restoreSignalHandlers();

// True when SIGPIPE was ignored by whoever started the program.
bool brokenPipeIgnored();

// True while a change of the window or a continue waits to be taken.
bool windowChangeWaiting();

// Marks the whole screen to be drawn again. Async-signal-safe.
void noteWindowChange();

} // namespace veskaron
