// SPDX-License-Identifier: GPL-3.0-or-later
// Keys from the web page: the widget hands over the bytes a terminal would
// send, and the same decoder turns them into keys. The wait for a key lets
// the page run; the input never ends.
#include "platform/keyboard.hpp"
#include "platform/keyDecoder.hpp"

#include "platform/web/pageTerminal.hpp"

#include <string_view>

namespace veskaron {
namespace {

constexpr int noTimeout = -1;

// Decodes whatever the page holds; false when it held nothing.
bool takeTypedBytes() {
    bool took = false;
    char bytes[256];
    for (int n; (n = pageTakeInput(bytes, sizeof bytes)) > 0;) {
        decodeBytes(pageTerminal.decoder, std::string_view(bytes, static_cast<std::size_t>(n)));
        took = true;
    }
    return took;
}

void awaitKey() {
    KeyDecoder& decoder = pageTerminal.decoder;
    while (decoder.keys.empty()) {
        if (takeTypedBytes()) continue;
        if (hasPartialSequence(decoder)) {
            if (!pageAwaitInput(sequenceTimeoutMilliseconds)) decodeTimeout(decoder);
        } else {
            pageAwaitInput(noTimeout);
        }
    }
}

} // namespace

void resetKeyboard() {
    pageTerminal.decoder.keys.clear();
    pageTerminal.decoder.pending.clear();
    pageTerminal.decoder.discarding = false;
}

bool keyWaiting() {
    if (pageTerminal.decoder.keys.empty()) takeTypedBytes();
    return !pageTerminal.decoder.keys.empty();
}

std::optional<Key> waitForKey() {
    awaitKey();
    Key key = pageTerminal.decoder.keys.front();
    pageTerminal.decoder.keys.pop_front();
    return key;
}

void discardTypeAhead() {
    pageDiscardInput();
    resetKeyboard();
}

void waitForKeyPress() {
    awaitKey();
    discardTypeAhead();
}

} // namespace veskaron
