// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/keyDecoder.hpp"
#include "tests/unit/keyPrinting.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veskaron {
namespace {

using namespace std::string_literals;
using Keys = std::vector<Key>;
using enum SpecialKey;

constexpr Key ch(std::uint8_t c) {
    return Key::character(c);
}
constexpr Key key(SpecialKey k, bool shift = false, bool ctrl = false, bool alt = false) {
    return Key::named(k, shift, ctrl, alt);
}
constexpr Key shifted(SpecialKey k) {
    return key(k, true);
}
constexpr Key ctrl(SpecialKey k) {
    return key(k, false, true);
}
constexpr Key alt(SpecialKey k) {
    return key(k, false, false, true);
}
constexpr Key unknownKey = key(unknown);
constexpr Key unmappableKey = key(unmappable);
constexpr Key altUnknown = alt(unknown);
const KeyDecoderSettings utf8Settings{127, true, {}};

KeyDecoder decoderWith(KeyDecoderSettings settings) {
    KeyDecoder decoder;
    decoder.settings = settings;
    return decoder;
}

Keys takeKeys(KeyDecoder& decoder) {
    Keys keys(decoder.keys.begin(), decoder.keys.end());
    decoder.keys.clear();
    return keys;
}

Keys decodePieces(const std::vector<std::string>& pieces, KeyDecoderSettings settings) {
    KeyDecoder decoder = decoderWith(settings);
    for (const std::string& piece : pieces) decodeBytes(decoder, piece);
    return takeKeys(decoder);
}

struct Case {
    std::string bytes;
    Keys keys;
    KeyDecoderSettings settings = {};
};

// Decodes in one read and cut in two at every position: the keys must be the
// same, and nothing may be left waiting.
void expectDecodes(const Case& c) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(decodePieces({c.bytes}, c.settings), c.keys);
    for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        KeyDecoder decoder = decoderWith(c.settings);
        decodeBytes(decoder, c.bytes.substr(0, cut));
        decodeBytes(decoder, c.bytes.substr(cut));
        EXPECT_EQ(takeKeys(decoder), c.keys);
        EXPECT_FALSE(hasPartialSequence(decoder));
    }
}

TEST(KeyDecoderTest, DecodesCursorAndEditingKeys) {
    const std::vector<Case> cases = {
        {"\x1b[A", {key(up)}},
        {"\x1b[B", {key(down)}},
        {"\x1b[C", {key(right)}},
        {"\x1b[D", {key(left)}},
        {"\x1b[H", {key(home)}},
        {"\x1b[F", {key(end)}},
        {"\x1bOA", {key(up)}},
        {"\x1bOD", {key(left)}},
        {"\x1bOH", {key(home)}},
        {"\x1bOF", {key(end)}},
        {"\x1b[1~", {key(home)}},
        {"\x1b[2~", {key(insert)}},
        {"\x1b[3~", {key(del)}},
        {"\x1b[4~", {key(end)}},
        {"\x1b[5~", {key(pageUp)}},
        {"\x1b[6~", {key(pageDown)}},
        {"\x1b[7~", {key(home)}},
        {"\x1b[8~", {key(end)}},
        {"\x1b[Z", {key(shiftTab)}},
        // The modifier parameter: 1 + Shift 1 + Alt 2 + Ctrl 4 (+ Meta 8, taken as Alt).
        {"\x1b[1;5D", {ctrl(left)}},
        {"\x1b[1;5C", {ctrl(right)}},
        {"\x1b[1;2A", {shifted(up)}},
        {"\x1b[1;3C", {alt(right)}},
        {"\x1b[1;8B", {key(down, true, true, true)}},
        {"\x1b[1;9D", {alt(left)}},
        {"\x1b[1;5H", {ctrl(home)}},
        {"\x1b[1;5F", {ctrl(end)}},
        {"\x1b[5D", {ctrl(left)}},
        {"\x1bO5D", {ctrl(left)}},
        {"\x1b[3;5~", {ctrl(del)}},
        {"\x1b[5;5~", {ctrl(pageUp)}},
        {"\x1b[6;3~", {alt(pageDown)}},
        {"\x1b[3;2~", {shifted(del)}},
        // rxvt: "$" Shift, "^" Ctrl, "@" both; lowercase arrows; ESC before a sequence for Alt.
        {"\x1b[3$", {shifted(del)}},
        {"\x1b[3^", {ctrl(del)}},
        {"\x1b[7@", {key(home, true, true)}},
        {"\x1b[8^", {ctrl(end)}},
        {"\x1bOd", {ctrl(left)}},
        {"\x1bOc", {ctrl(right)}},
        {"\x1bOa", {ctrl(up)}},
        {"\x1b[b", {shifted(down)}},
        {"\x1b[d", {shifted(left)}},
        {"\x1b\x1b[D", {alt(left)}},
        {"\x1b\x1bOA", {alt(up)}},
        {"\x1b\x1b[3~", {alt(del)}},
        // Several keys in one read.
        {"\x1b[A\x1b[Bx\x1bOC", {key(up), key(down), ch('x'), key(right)}},
        // An application keypad gives its characters.
        {"\x1bOp\x1bOy\x1bOk\x1bOM", {ch('0'), ch('9'), ch('+'), ch('\r')}},
    };
    for (const Case& c : cases) expectDecodes(c);
}

TEST(KeyDecoderTest, DecodesFunctionKeys) {
    const std::vector<Case> cases = {
        {"\x1bOP\x1bOQ\x1bOR\x1bOS", {key(f1), key(f2), key(f3), key(f4)}},
        {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~", {key(f1), key(f2), key(f3), key(f4), key(f5)}},
        {"\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
         {key(f6), key(f7), key(f8), key(f9), key(f10)}},
        {"\x1b[23~\x1b[24~", {key(f11), key(f12)}},
        {"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {key(f1), key(f2), key(f3), key(f4), key(f5)}},
        {"\x1b[1;5P", {ctrl(f1)}},
        {"\x1b[1;2S", {shifted(f4)}},
        {"\x1bO5P", {ctrl(f1)}},
        {"\x1bO2Q", {shifted(f2)}},
        {"\x1b[15;2~", {shifted(f5)}},
        {"\x1b[24;5~", {ctrl(f12)}},
        {"\x1b[21;3~", {alt(f10)}},
        {"\x1b[11^", {ctrl(f1)}},
        {"\x1b[23$", {shifted(f11)}},
        {"\x1b[25~", {shifted(f3)}},
        {"\x1b[34~", {shifted(f10)}},
        {"\x1b[25^", {key(f3, true, true)}},
    };
    for (const Case& c : cases) expectDecodes(c);
}

TEST(KeyDecoderTest, SwallowsUnknownSequencesWhole) {
    const std::vector<Case> cases = {
        {"\x1b[99~", {unknownKey}},
        {"\x1b[E", {unknownKey}},
        {"\x1b[?1;2c", {unknownKey}},
        {"\x1b[?1;2$y", {unknownKey}},
        {"\x1b[27;5;13~", {unknownKey}},
        {"\x1b[1;2;3;4A", {unknownKey}},
        {"\x1bOz", {unknownKey}},
        {"\x1b[[Z", {unknownKey}},
        // The markers of a paste are dropped; the text between them is typed.
        {"\x1b[200~ab\r\x1b[201~", {ch('a'), ch('b'), ch('\r')}},
        // A sequence cut by a byte that cannot belong to it: the sequence is
        // swallowed and the byte is a key of its own.
        {"\x1b[1;\rx", {unknownKey, ch('\r'), ch('x')}},
        {"\x1b[1\x1b[A", {unknownKey, key(up)}},
        {"\x1bO1\x03", {unknownKey, ch(3)}},
        {"\x1b[[\x03", {unknownKey, ch(3)}},
    };
    for (const Case& c : cases) expectDecodes(c);
}

// Reports that a terminal sends unasked or in reply: mouse, focus, and the
// control strings OSC, DCS, APC, PM and SOS. None of their bytes is a key,
// wherever they stand and however the reads cut them.
TEST(KeyDecoderTest, DropsTerminalReportsWhole) {
    const std::vector<std::string> reports = {
        "\x1b[M !!",                        // X10 mouse: button 0 at column 1, row 1
        "\x1b[M#\x7f\xff",                  // X10 mouse far right, released
        "\x1b[<0;10;5M",                    // SGR mouse press
        "\x1b[<0;10;5m",                    // SGR mouse release
        "\x1b[<35;1000;1000M",              // SGR mouse motion
        "\x1b[32;10;5M",                    // rxvt's decimal mouse report
        "\x1b[I",                           // focus in
        "\x1b[O",                           // focus out
        "\x1b]11;rgb:0000/0000/0000\x07",   // OSC colour reply ended by BEL
        "\x1b]10;rgb:ffff/ffff/ffff\x1b\\", // ended by ST
        "\x1b]52;c;SGVsbG8=\x07",           // OSC clipboard
        "\x1bP1$r0;37;40m\x1b\\",           // DCS status string reply
        "\x1bP>|xterm(380)\x1b\\",          // DCS version reply
        "\x1b_Gi=31;OK\x1b\\",              // APC
        "\x1b^private\x1b\\",               // PM
        "\x1bXstring\x07",                  // SOS
        "\x1b]\x07",                        // empty
        "\x1b]2;\x01\x03\r\x7f\x07",        // control codes are its text, Ctrl+C too
    };
    for (const KeyDecoderSettings& settings : {KeyDecoderSettings{}, utf8Settings}) {
        for (const std::string& report : reports) {
            expectDecodes({report, {}, settings});
            expectDecodes({"12" + report + "34", {ch('1'), ch('2'), ch('3'), ch('4')}, settings});
            expectDecodes({report + "\x1b[A" + report + report, {key(up)}, settings});
        }
    }
    // An ESC that is not the start of ST cancels the string and starts a key.
    expectDecodes({"\x1b]11;rgb:00\x1b[Ax", {key(up), ch('x')}});
}

TEST(KeyDecoderTest, SwallowsALongStringWithoutStoringIt) {
    for (const std::string end : {"\x07", "\x1b\\"}) {
        const std::string report = "\x1b]52;c;" + std::string(3000, 'A') + end;
        KeyDecoder decoder;
        for (const char c : report + "b") {
            decodeBytes(decoder, std::string(1, c));
            EXPECT_LE(decoder.pending.size(), maximumSequenceLength);
        }
        EXPECT_EQ(takeKeys(decoder), Keys{ch('b')});
        EXPECT_EQ(decodePieces({report + "b"}, {}), Keys{ch('b')});
        EXPECT_EQ(decodePieces({report.substr(0, 100), report.substr(100) + "b"}, {}),
                  Keys{ch('b')});
        EXPECT_FALSE(hasPartialSequence(decoder));
    }
    // A pause ends it: what follows is typed, a cut ST included.
    KeyDecoder decoder;
    decodeBytes(decoder, "\x1bP" + std::string(100, '1') + "\x1b");
    EXPECT_TRUE(hasPartialSequence(decoder));
    decodeTimeout(decoder);
    EXPECT_FALSE(hasPartialSequence(decoder));
    decodeBytes(decoder, "1");
    EXPECT_EQ(takeKeys(decoder), Keys{ch('1')});
}

TEST(KeyDecoderTest, DecodesAltAndPlainBytes) {
    const std::vector<Case> cases = {
        {"\x1bx", {Key::altWith('x')}},
        {"\x1b"
         "5",
         {Key::altWith('5')}},
        {"\x1b-\x1b=", {Key::altWith('-'), Key::altWith('=')}},
        {"\x1bo", {Key::altWith('o')}},
        {"\x1b[\x03", {Key::altWith('['), ch(3)}},
        {"\x1bO\x1b[A", {Key::altWith('O'), key(up)}},
        {"\x1b\x1bx", {ch(27), Key::altWith('x')}},
        // Alt with Enter or Backspace must not erase the line and then act.
        {"\x1b\r", {altUnknown}},
        {"\x1b\x7f", {altUnknown}},
        {"\x7f\x08", {ch(8), ch(8)}},
        {"\r\n\t\x03", {ch(13), ch(10), ch(9), ch(3)}},
        {"\0\x01\x1a"s, {ch(0), ch(1), ch(26)}},
        {"a1 ~", {ch('a'), ch('1'), ch(' '), ch('~')}},
        {"\x82\xff", {ch(0x82), ch(0xFF)}},
        {"\x1b\xe9", {Key::altWith(0xE9)}},
        // With Backspace sending byte 8, byte 127 is a character.
        {"\x7f\x08", {ch(127), ch(8)}, {8, false, {}}},
        {"\x7f\0"s, {ch(127), ch(0)}, {0, false, {}}},
    };
    for (const Case& c : cases) expectDecodes(c);
}

TEST(KeyDecoderTest, MapsUtf8ToCodePage437) {
    const std::vector<Case> cases = {
        {"\xc3\xa9", {ch(0x82)}, utf8Settings},               // é
        {"\xe2\x98\xba", {ch(1)}, utf8Settings},              // ☺
        {"\xe2\x8c\x82\x7f", {ch(127), ch(8)}, utf8Settings}, // ⌂, then Backspace
        {"\xe2\x96\x88\xc2\xa0", {ch(0xDB), ch(0xFF)}, utf8Settings},
        {"\xce\xbc\xe2\x84\xa6", {ch(0xE6), ch(0xEA)}, utf8Settings}, // micro and ohm
        {"a\xc3\xa9"
         "b",
         {ch('a'), ch(0x82), ch('b')},
         utf8Settings},
        {"\xe2\x82\xac", {unmappableKey}, utf8Settings}, // €
        // Glyphs of control codes that act as keys are refused, not acted on.
        {"\xe2\x99\xa5", {unmappableKey}, utf8Settings},     // ♥ would be the break
        {"\xe2\x99\xaa", {unmappableKey}, utf8Settings},     // ♪ would be Enter
        {"\xe2\x86\x90", {unmappableKey}, utf8Settings},     // ← would be Esc
        {"\xe2\x8c\x82", {ch(127)}, utf8Settings},           // ⌂ is a character
        {"\xf0\x9f\x98\x80", {unmappableKey}, utf8Settings}, // a four-byte character
        {"\x1b\xc3\xa9", {Key::altWith(0x82)}, utf8Settings},
        {"\x1b\xe2\x82\xac", {unmappableKey}, utf8Settings},
        // Invalid UTF-8: each broken piece is refused once, and the byte that
        // broke it is decoded afresh.
        {"\x80\xff", {unmappableKey, unmappableKey}, utf8Settings},
        {"\xc3"
         "a",
         {unmappableKey, ch('a')},
         utf8Settings},
        {"\xe2\x98\x1b[A", {unmappableKey, key(up)}, utf8Settings},
        {"\xc0\xaf", {unmappableKey, unmappableKey}, utf8Settings}, // overlong
        {"\xed\xa0\x80", {unmappableKey, unmappableKey, unmappableKey}, utf8Settings},
        {"\xf4\x90\x80\x80", Keys(4, unmappableKey), utf8Settings}, // beyond U+10FFFF
    };
    for (const Case& c : cases) expectDecodes(c);
}

// The sequences a terminal's description lists are taken before the forms
// the decoder knows: st's Insert and Delete outside keypad-transmit mode, and
// the Linux console's Shift+Tab.
TEST(KeyDecoderTest, TakesTheTerminalsListedSequencesFirst) {
    const KeyDecoderSettings st{
        127, false, {{"\x1b[4h", key(insert)}, {"\x1b[P", key(del)}, {"\x1b\t", key(shiftTab)}}};
    const Case cases[] = {
        {"\x1b[4h", {key(insert)}, st},
        {"\x1b[P", {key(del)}, st},
        {"\x1b\t", {key(shiftTab)}, st},
        {"a\x1b[P\x1b[2~", {ch('a'), key(del), key(insert)}, st},
        {"\x1b\x1b[P", {alt(del)}, st},
        // Without the listing: an unknown key and F1, as ECMA-48 has them.
        {"\x1b[4h", {unknownKey}},
        {"\x1b[P", {key(f1)}},
    };
    for (const Case& c : cases) expectDecodes(c);
}

TEST(KeyDecoderTest, WaitsForTheRestOfASequence) {
    for (const std::string prefix :
         {"\x1b", "\x1b[", "\x1b[1;5", "\x1bO", "\x1b\x1b", "\x1b\x1b[", "\x1b[[", "\xe2\x98"}) {
        SCOPED_TRACE(testing::PrintToString(prefix));
        KeyDecoder decoder = decoderWith(utf8Settings);
        decodeBytes(decoder, prefix);
        EXPECT_TRUE(decoder.keys.empty());
        EXPECT_TRUE(hasPartialSequence(decoder));
    }
    KeyDecoder decoder;
    decodeBytes(decoder, "ab");
    EXPECT_FALSE(hasPartialSequence(decoder));
}

TEST(KeyDecoderTest, DecidesOpenBytesOnTimeout) {
    const std::vector<Case> cases = {
        {"\x1b", {ch(27)}},
        {"a\x1b", {ch('a'), ch(27)}},
        {"\x1b\x1b", {ch(27), ch(27)}},
        {"\x1b[", {Key::altWith('[')}},
        {"\x1bO", {Key::altWith('O')}},
        {"\x1b\x1b[", {ch(27), Key::altWith('[')}},
        {"\x1b[1;5", {unknownKey}},
        {"\x1b[[", {unknownKey}},
        {"\x1bO5", {unknownKey}},
        // Alt with a string introducer, and reports cut short: nothing.
        {"\x1bX", {Key::altWith('X')}},
        {"\x1bP", {Key::altWith('P')}},
        {"\x1b]", {Key::altWith(']')}},
        {"\x1b_\x1b^", {Key::altWith('_'), Key::altWith('^')}},
        {"\x1b]11;rgb:00", {}},
        {"\x1bP1$r0;37", {}},
        {"\x1b]11;rgb:0000/0000/0000\x1b", {}},
        {"\x1b[M", {}},
        {"\x1b[M !", {}},
        {"\x1b[<0;10", {}},
        {"\xc3", {unmappableKey}, utf8Settings},
        {"\xe2\x98", {unmappableKey}, utf8Settings},
        {"\x1b\xe2", {unmappableKey}, utf8Settings},
        {"x", {ch('x')}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        KeyDecoder decoder = decoderWith(c.settings);
        decodeBytes(decoder, c.bytes);
        decodeTimeout(decoder);
        EXPECT_EQ(takeKeys(decoder), c.keys);
        EXPECT_FALSE(hasPartialSequence(decoder));
        // What comes after the timeout starts afresh.
        decodeBytes(decoder, "A");
        EXPECT_EQ(takeKeys(decoder), Keys{ch('A')});
    }
}

TEST(KeyDecoderTest, SwallowsAnOverlongSequenceWithoutStoringIt) {
    const std::string sequence = "\x1b[" + std::string(300, '1') + ";5D";
    KeyDecoder decoder;
    for (const char c : sequence + "b") {
        decodeBytes(decoder, std::string(1, c));
        EXPECT_LE(decoder.pending.size(), maximumSequenceLength);
    }
    EXPECT_EQ(takeKeys(decoder), (Keys{unknownKey, ch('b')}));
    EXPECT_EQ(decodePieces({sequence + "b"}, {}), (Keys{unknownKey, ch('b')}));

    // A pause ends the swallowing: the next byte is typed.
    decodeBytes(decoder, "\x1b[" + std::string(100, '1'));
    EXPECT_TRUE(hasPartialSequence(decoder));
    decodeTimeout(decoder);
    decodeBytes(decoder, "1");
    EXPECT_EQ(takeKeys(decoder), (Keys{unknownKey, ch('1')}));
}

} // namespace
} // namespace veskaron
