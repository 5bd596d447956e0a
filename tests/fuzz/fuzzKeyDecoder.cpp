// SPDX-License-Identifier: GPL-3.0-or-later
// The key decoder must give the same keys however the reads cut the bytes,
// keep only a bounded start of a sequence, decide everything on a timeout,
// and give no key for a terminal report, whatever keys stand around it.
// Input: a byte of settings, a byte that chooses the cuts and the report,
// then the bytes.

#include "terminal/keyDecoder.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace veskaron;

void require(bool condition) {
    if (!condition) std::abort();
}

KeyDecoder freshDecoder(std::uint8_t flags) {
    KeyDecoder decoder;
    decoder.settings.utf8 = (flags & 1) != 0;
    decoder.settings.eraseCharacter = (flags & 2) != 0 ? 8 : 127;
    return decoder;
}

void feed(KeyDecoder& decoder, std::string_view bytes) {
    decodeBytes(decoder, bytes);
    require(decoder.pending.size() <= maximumSequenceLength);
}

bool sameState(const KeyDecoder& a, const KeyDecoder& b) {
    return a.keys == b.keys && a.pending == b.pending && a.discarding == b.discarding &&
           a.discardingString == b.discardingString;
}

// Reports a terminal sends: mouse, focus and the control strings.
constexpr std::string_view reports[] = {
    "\x1b[M !!",
    "\x1b[M#\xff\xfe",
    "\x1b[<0;10;5M",
    "\x1b[<35;1000;1000m",
    "\x1b[32;10;5M",
    "\x1b[I",
    "\x1b[O",
    "\x1b]11;rgb:0000/0000/0000\x07",
    "\x1b]10;rgb:1/2/3\x1b\\",
    "\x1bP1$r0;37;40m\x1b\\",
    "\x1b_Gi=31;OK\x1b\\",
    "\x1b^p\x1b\\",
    "\x1bXs\x07",
};

// A report chosen by `chooser`, or an OSC string made of the fuzzed bytes.
std::string reportFor(std::uint8_t chooser, std::string_view bytes) {
    constexpr std::size_t count = sizeof reports / sizeof reports[0];
    if (chooser % (count + 1) < count) return std::string(reports[chooser % (count + 1)]);
    std::string text = "\x1b]2;";
    for (char c : bytes)
        if (c != '\x1b' && c != '\x07') text += c;
    text += (chooser & 1) != 0 ? "\x07" : "\x1b\\";
    return text;
}

std::deque<Key> keysAfterTimeout(std::uint8_t flags, std::string_view first,
                                 std::string_view inserted, std::string_view second) {
    KeyDecoder decoder = freshDecoder(flags);
    feed(decoder, first);
    decodeTimeout(decoder);
    for (std::size_t i = 0; i < inserted.size(); i += 3) feed(decoder, inserted.substr(i, 3));
    feed(decoder, second);
    decodeTimeout(decoder);
    return decoder.keys;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::uint8_t flags = data[0];
    const std::uint8_t chooser = data[1];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);

    KeyDecoder whole = freshDecoder(flags);
    feed(whole, bytes);

    // Cut in two at a chosen point.
    KeyDecoder halves = freshDecoder(flags);
    const std::size_t cut = bytes.empty() ? 0 : chooser % (bytes.size() + 1);
    feed(halves, bytes.substr(0, cut));
    feed(halves, bytes.substr(cut));
    require(sameState(whole, halves));

    // One byte at a time.
    KeyDecoder single = freshDecoder(flags);
    for (std::size_t i = 0; i < bytes.size(); ++i) feed(single, bytes.substr(i, 1));
    require(sameState(whole, single));

    // Pieces of chosen lengths with a timeout after some of them.
    KeyDecoder paused = freshDecoder(flags);
    std::size_t pos = 0;
    unsigned state = chooser;
    while (pos < bytes.size()) {
        state = state * 1103515245u + 12345u;
        const std::size_t length = 1 + (state >> 16) % 8;
        feed(paused, bytes.substr(pos, length));
        pos += length;
        if (((state >> 8) & 3) == 0) decodeTimeout(paused);
    }
    // A whole report between settled keys changes no key, cut as it may be.
    const std::string report = reportFor(chooser, bytes);
    require(keysAfterTimeout(flags, bytes.substr(0, cut), report, bytes.substr(cut)) ==
            keysAfterTimeout(flags, bytes.substr(0, cut), "", bytes.substr(cut)));

    for (KeyDecoder* decoder : {&whole, &paused}) {
        decodeTimeout(*decoder);
        require(decoder->pending.empty() && !hasPartialSequence(*decoder));
        for (const Key& key : decoder->keys) {
            require(!key.isSpecial || key.special == SpecialKey::altCharacter || key.code == 0);
            require(key.isSpecial || (!key.shift && !key.ctrl && !key.alt));
        }
    }
    return 0;
}
