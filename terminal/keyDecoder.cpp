// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/keyDecoder.hpp"

#include "terminal/codepage.hpp"

#include <array>
#include <optional>

namespace veskaron {
namespace {

constexpr std::uint8_t escape = codeOf(ControlCode::escape);
constexpr std::uint8_t bell = codeOf(ControlCode::ctrlG); // BEL, which ends a control string
constexpr std::uint8_t stringTerminatorFinal = '\\';      // ST is ESC "\"
constexpr Key escKey = Key::character(escape);
constexpr Key unknownKey = Key::named(SpecialKey::unknown);

// One step of decoding: either the bytes end too soon to decide, or `length`
// bytes were taken and gave a key, or nothing (a sequence that is dropped).
struct Step {
    bool needMore = false;
    std::size_t length = 0;
    std::optional<Key> key;
    bool startsDiscard = false;       // an overlong sequence: drop bytes up to its final byte
    bool startsStringDiscard = false; // an overlong control string: drop bytes up to BEL or ST
};

constexpr Step needMore() {
    return Step{true, 0, std::nullopt, false, false};
}
constexpr Step produce(std::size_t length, Key key) {
    return Step{false, length, key, false, false};
}
constexpr Step drop(std::size_t length) {
    return Step{false, length, std::nullopt, false, false};
}

constexpr bool isParameterOrIntermediate(std::uint8_t c) {
    return c >= 0x20 && c <= 0x3F;
}
constexpr bool isFinal(std::uint8_t c) {
    return c >= 0x40 && c <= 0x7E;
}
constexpr bool isPrintable(std::uint8_t c) {
    return c >= 0x20 && c <= 0x7E;
}
constexpr bool isDigit(std::uint8_t c) {
    return c >= '0' && c <= '9';
}

// The second byte of the control strings a terminal sends unasked or in
// reply: OSC, DCS, APC, PM and SOS.
constexpr bool isStringIntroducer(std::uint8_t c) {
    return c == ']' || c == 'P' || c == '_' || c == '^' || c == 'X';
}

// Reports of the mouse in the SGR form ("<" before the parameters, "M" or
// "m" last) and in the decimal form of rxvt ("M" after the parameters), and
// of the focus ("I" and "O" alone). No key is sent in these forms.
bool isReport(std::string_view parameterText, std::uint8_t final) {
    if (parameterText.empty()) return final == 'I' || final == 'O';
    if (parameterText[0] == '<') return final == 'M' || final == 'm';
    return final == 'M';
}

std::uint8_t byteAt(std::string_view s, std::size_t i) {
    return static_cast<std::uint8_t>(s[i]);
}

// The numeric parameters of a sequence; absent ones are -1.
struct Parameters {
    bool valid = true; // only digits and ";", and not too many fields
    std::size_t count = 0;
    std::array<int, 3> values{};
};

Parameters parseParameters(std::string_view text) {
    Parameters p;
    if (text.empty()) return p;
    int value = -1;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ';') {
            if (p.count == p.values.size()) return Parameters{false};
            p.values[p.count++] = value;
            value = -1;
        } else if (isDigit(byteAt(text, i))) {
            const int digit = text[i] - '0';
            value = value < 0 ? digit : (value >= 100000 ? value : value * 10 + digit);
        } else {
            return Parameters{false};
        }
    }
    return p;
}

struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// The xterm modifier parameter: 1 plus 1 for Shift, 2 for Alt, 4 for Ctrl and
// 8 for Meta, which counts as Alt here.
Modifiers modifiersFrom(int parameter) {
    if (parameter < 2) return {};
    const int bits = parameter - 1;
    return {(bits & 1) != 0, (bits & 4) != 0, (bits & 10) != 0};
}

Key named(SpecialKey k, Modifiers m) {
    return Key::named(k, m.shift, m.ctrl, m.alt);
}

// The modifier of a letter form: "1;m", or "m" alone in the older forms.
std::optional<Modifiers> letterModifiers(const Parameters& p) {
    if (!p.valid || p.count > 2) return std::nullopt;
    if (p.count == 0) return Modifiers{};
    return modifiersFrom(p.values[p.count - 1]);
}

std::optional<SpecialKey> cursorLetter(std::uint8_t c) {
    switch (c) {
    case 'A': return SpecialKey::up;
    case 'B': return SpecialKey::down;
    case 'C': return SpecialKey::right;
    case 'D': return SpecialKey::left;
    case 'H': return SpecialKey::home;
    case 'F': return SpecialKey::end;
    case 'P': return SpecialKey::f1;
    case 'Q': return SpecialKey::f2;
    case 'R': return SpecialKey::f3;
    case 'S': return SpecialKey::f4;
    default: return std::nullopt;
    }
}

// rxvt's lowercase arrows: a to d, with Shift after CSI and Ctrl after SS3.
std::optional<SpecialKey> rxvtArrow(std::uint8_t c) {
    if (c < 'a' || c > 'd') return std::nullopt;
    return cursorLetter(static_cast<std::uint8_t>(c - 'a' + 'A'));
}

// The key numbers of the "~" forms. 25 to 34 are rxvt's Shift+F3 to
// Shift+F10 (F13 to F20 elsewhere, shifted function keys all the same).
struct TildeKey {
    SpecialKey key;
    bool shift;
};

std::optional<TildeKey> tildeKey(int n) {
    using enum SpecialKey;
    switch (n) {
    case 1:
    case 7: return TildeKey{home, false};
    case 2: return TildeKey{insert, false};
    case 3: return TildeKey{del, false};
    case 4:
    case 8: return TildeKey{end, false};
    case 5: return TildeKey{pageUp, false};
    case 6: return TildeKey{pageDown, false};
    case 11: return TildeKey{f1, false};
    case 12: return TildeKey{f2, false};
    case 13: return TildeKey{f3, false};
    case 14: return TildeKey{f4, false};
    case 15: return TildeKey{f5, false};
    case 17: return TildeKey{f6, false};
    case 18: return TildeKey{f7, false};
    case 19: return TildeKey{f8, false};
    case 20: return TildeKey{f9, false};
    case 21: return TildeKey{f10, false};
    case 23: return TildeKey{f11, false};
    case 24: return TildeKey{f12, false};
    case 25: return TildeKey{f3, true};
    case 26: return TildeKey{f4, true};
    case 28: return TildeKey{f5, true};
    case 29: return TildeKey{f6, true};
    case 31: return TildeKey{f7, true};
    case 32: return TildeKey{f8, true};
    case 33: return TildeKey{f9, true};
    case 34: return TildeKey{f10, true};
    default: return std::nullopt;
    }
}

constexpr int pasteStart = 200;
constexpr int pasteEnd = 201;

// The letter forms that CSI and SS3 share: the cursor keys, Home, End, F1 to
// F4, and rxvt's lowercase arrows, which carry Shift after CSI and Ctrl after
// SS3.
std::optional<Step> letterKey(const Parameters& p, std::uint8_t final, std::size_t length,
                              bool afterCsi) {
    if (const auto key = cursorLetter(final)) {
        const auto m = letterModifiers(p);
        return produce(length, m ? named(*key, *m) : unknownKey);
    }
    if (const auto key = rxvtArrow(final)) {
        const auto m = letterModifiers(p);
        if (!m) return produce(length, unknownKey);
        return produce(length,
                       Key::named(*key, afterCsi || m->shift, !afterCsi || m->ctrl, m->alt));
    }
    return std::nullopt;
}

// A complete CSI sequence of `length` bytes with its parameters and final byte.
Step interpretCsi(std::string_view parameterText, std::uint8_t final, std::size_t length) {
    if (isReport(parameterText, final)) return drop(length);
    const Parameters p = parseParameters(parameterText);
    if (const auto step = letterKey(p, final, length, true)) return *step;
    if (final == 'Z') {
        const auto m = letterModifiers(p);
        return produce(length,
                       m ? Key::named(SpecialKey::shiftTab, false, m->ctrl, m->alt) : unknownKey);
    }
    const bool tildeForm = final == '~' || final == '$' || final == '^' || final == '@';
    if (!tildeForm || !p.valid || p.count == 0) return produce(length, unknownKey);
    if (final == '~' && p.count == 1 && (p.values[0] == pasteStart || p.values[0] == pasteEnd)) {
        return drop(length);
    }
    const auto key = tildeKey(p.values[0]);
    if (!key || (final != '~' && p.count != 1) || p.count > 2) return produce(length, unknownKey);
    Modifiers m = p.count == 2 ? modifiersFrom(p.values[1]) : Modifiers{};
    // rxvt marks Shift with "$", Ctrl with "^" and both with "@".
    if (final == '$' || final == '@') m.shift = true;
    if (final == '^' || final == '@') m.ctrl = true;
    if (key->shift) m.shift = true;
    return produce(length, named(key->key, m));
}

// A complete SS3 sequence: cursor keys, F1 to F4, rxvt's Ctrl+arrows and the
// keys of an application keypad.
Step interpretSs3(std::string_view parameterText, std::uint8_t final, std::size_t length) {
    const Parameters p = parseParameters(parameterText);
    if (const auto step = letterKey(p, final, length, false)) return *step;
    if (!parameterText.empty()) return produce(length, unknownKey);
    constexpr std::string_view keypad = "*+,-./0123456789";
    if (final >= 'j' && final <= 'y') {
        return produce(length, Key::character(static_cast<std::uint8_t>(keypad[final - 'j'])));
    }
    if (final == 'M') return produce(length, Key::character(ControlCode::enter));
    if (final == 'X') return produce(length, Key::character('='));
    return produce(length, unknownKey);
}

class Parser {
public:
    Parser(const KeyDecoderSettings& settings, bool atEnd) : settings_(settings), atEnd_(atEnd) {}

    // The first key of `s`, which is not empty.
    Step next(std::string_view s) const {
        return byteAt(s, 0) == escape ? escapeSequence(s) : plain(s);
    }

private:
    const KeyDecoderSettings& settings_;
    bool atEnd_; // no more bytes will come: decide with what there is

    Step plain(std::string_view s) const {
        const std::uint8_t b = byteAt(s, 0);
        if (settings_.utf8 && b >= 0x80) return utf8Character(s);
        if (settings_.eraseCharacter != 0 && b == settings_.eraseCharacter) {
            return produce(1, Key::character(ControlCode::backspace));
        }
        return produce(1, Key::character(b));
    }

    // One UTF-8 character, mapped to its code page 437 byte. An invalid
    // sequence is refused as far as it goes; the byte that broke it starts
    // the next key.
    Step utf8Character(std::string_view s) const {
        const std::uint8_t lead = byteAt(s, 0);
        const auto unmappable = [](std::size_t n) {
            return produce(n, Key::named(SpecialKey::unmappable));
        };
        std::size_t trailing = 0;
        char32_t cp = 0;
        std::uint8_t low = 0x80;
        std::uint8_t high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            trailing = 1;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            trailing = 2;
            cp = lead & 0x0F;
            if (lead == 0xE0) low = 0xA0;  // no overlong forms
            if (lead == 0xED) high = 0x9F; // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            trailing = 3;
            cp = lead & 0x07;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F; // nothing above U+10FFFF
        } else {
            return unmappable(1);
        }
        for (std::size_t i = 1; i <= trailing; ++i) {
            if (i == s.size()) return atEnd_ ? unmappable(i) : needMore();
            const std::uint8_t b = byteAt(s, i);
            if (b < low || b > high) return unmappable(i);
            low = 0x80;
            high = 0xBF;
            cp = (cp << 6) | (b & 0x3F);
        }
        const auto code = cp437FromCodePoint(cp);
        // A glyph typed or pasted is a character of the line, never a key
        // that edits or stops: the glyphs of such control codes are refused.
        if (!code || (*code < firstPrintableCode && !isLineCharacter(Key::character(*code))))
            return unmappable(trailing + 1);
        return produce(trailing + 1, Key::character(*code));
    }

    // The longest of the terminal's own sequences that `s` starts with.
    std::optional<Step> listedKey(std::string_view s) const {
        std::optional<Step> found;
        for (const KeySequence& listed : settings_.keys) {
            if (!s.starts_with(listed.bytes)) continue;
            if (!found || found->length < listed.bytes.size())
                found = produce(listed.bytes.size(), listed.key);
        }
        return found;
    }

    // `s` starts with ESC.
    Step escapeSequence(std::string_view s) const {
        if (s.size() == 1) return atEnd_ ? produce(1, escKey) : needMore();
        if (std::optional<Step> listed = listedKey(s)) return *listed;
        const std::uint8_t c = byteAt(s, 1);
        if (c == '[') return csi(s);
        if (c == 'O') return ss3(s);
        if (isStringIntroducer(c)) return controlString(s);
        if (c == escape) return escapePrefixed(s);
        if (isPrintable(c)) return produce(2, Key::altWith(c));
        if (c >= 0x80) {
            Step step = plain(s.substr(1));
            if (step.needMore) return step;
            if (step.key && !step.key->isSpecial) step.key = Key::altWith(step.key->code);
            ++step.length;
            return step;
        }
        // Alt with a control key (Alt+Enter, Alt+Backspace): no meaning, and
        // it must not act as Esc followed by that key.
        return produce(2, Key::named(SpecialKey::unknown, false, false, true));
    }

    // ESC ESC: rxvt sends Alt with a special key as ESC before its sequence;
    // otherwise the first ESC is the Esc key.
    Step escapePrefixed(std::string_view s) const {
        if (s.size() == 2) return atEnd_ ? produce(1, escKey) : needMore();
        const std::uint8_t c = byteAt(s, 2);
        if (c != '[' && c != 'O') return produce(1, escKey);
        Step inner = escapeSequence(s.substr(1));
        if (inner.needMore) return inner;
        if (!inner.key || inner.key->special == SpecialKey::altCharacter) {
            return produce(1, escKey);
        }
        Key key = *inner.key;
        if (key.isSpecial)
            key.alt = true;
        else
            key = Key::altWith(key.code);
        inner.key = key;
        ++inner.length;
        return inner;
    }

    // A sequence that grew too long without a final byte.
    static Step overlong(std::size_t length) {
        Step step = produce(length, unknownKey);
        step.startsDiscard = true;
        return step;
    }

    // `s` starts with ESC and a string introducer. The string ends with BEL
    // or ST; an ESC that does not start ST cancels it and starts a key of its
    // own. Without more bytes, or with an ESC next, the two are Alt with the
    // introducer.
    Step controlString(std::string_view s) const {
        const Step altIntroducer = produce(2, Key::altWith(byteAt(s, 1)));
        if (s.size() == 2) return atEnd_ ? altIntroducer : needMore();
        if (byteAt(s, 2) == escape) return altIntroducer;
        for (std::size_t i = 2; i < s.size(); ++i) {
            const std::uint8_t c = byteAt(s, i);
            if (c == bell) return drop(i + 1);
            if (c == escape) {
                if (i + 1 == s.size()) return atEnd_ ? drop(i + 1) : needMore();
                return drop(byteAt(s, i + 1) == stringTerminatorFinal ? i + 2 : i);
            }
            if (i + 1 == maximumSequenceLength) {
                Step step = drop(i + 1);
                step.startsStringDiscard = true;
                return step;
            }
        }
        return atEnd_ ? drop(s.size()) : needMore();
    }

    // An X10 mouse report: ESC [ M and three bytes of 32 and up, the button
    // and the cell; a byte below 32 ends it early.
    Step x10MouseReport(std::string_view s) const {
        constexpr std::size_t length = 6;
        for (std::size_t i = 3; i < length; ++i) {
            if (i == s.size()) return atEnd_ ? drop(i) : needMore();
            if (byteAt(s, i) < 0x20) return drop(i);
        }
        return drop(length);
    }

    // `s` starts with ESC [.
    Step csi(std::string_view s) const {
        const auto altBracket = produce(2, Key::altWith('['));
        if (s.size() == 2) return atEnd_ ? altBracket : needMore();
        if (byteAt(s, 2) == '[') return linuxFunctionKey(s);
        if (byteAt(s, 2) == 'M') return x10MouseReport(s);
        std::size_t i = 2;
        while (i < s.size()) {
            const std::uint8_t c = byteAt(s, i);
            const std::string_view parameters = s.substr(2, i - 2);
            if (isFinal(c)) return interpretCsi(parameters, c, i + 1);
            // rxvt's Shift forms end in "$" right after the key number.
            if (c == '$' && !parameters.empty() &&
                parameters.find_first_not_of("0123456789") == std::string_view::npos) {
                return interpretCsi(parameters, c, i + 1);
            }
            if (!isParameterOrIntermediate(c)) return i == 2 ? altBracket : cut(s, i);
            if (++i == maximumSequenceLength) return overlong(i);
        }
        return atEnd_ ? cut(s, i) : needMore();
    }

    // A CSI sequence cut after `length` bytes: swallowed, a report silently.
    static Step cut(std::string_view s, std::size_t length) {
        return s[2] == '<' ? drop(length) : produce(length, unknownKey);
    }

    // The Linux console's F1 to F5: ESC [ [ A to ESC [ [ E.
    Step linuxFunctionKey(std::string_view s) const {
        if (s.size() == 3) return atEnd_ ? produce(3, unknownKey) : needMore();
        const std::uint8_t c = byteAt(s, 3);
        if (c >= 'A' && c <= 'E') {
            return produce(4, Key::named(static_cast<SpecialKey>(static_cast<int>(SpecialKey::f1) +
                                                                 (c - 'A'))));
        }
        return produce(isFinal(c) ? 4 : 3, unknownKey);
    }

    // `s` starts with ESC O.
    Step ss3(std::string_view s) const {
        const auto altO = produce(2, Key::altWith('O'));
        if (s.size() == 2) return atEnd_ ? altO : needMore();
        std::size_t i = 2;
        while (i < s.size()) {
            const std::uint8_t c = byteAt(s, i);
            if (c < 0x30 || c > 0x3F) {
                if (isPrintable(c)) return interpretSs3(s.substr(2, i - 2), c, i + 1);
                return i == 2 ? altO : produce(i, unknownKey);
            }
            if (++i == maximumSequenceLength) return overlong(i);
        }
        return atEnd_ ? produce(i, unknownKey) : needMore();
    }
};

// Decodes what `pending` holds; with `atEnd`, everything is decided.
void decodePending(KeyDecoder& decoder, bool atEnd) {
    const std::string_view bytes = decoder.pending;
    const Parser parser(decoder.settings, atEnd);
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        if (decoder.discardingString) {
            const std::uint8_t c = byteAt(bytes, pos);
            if (c != escape) {
                ++pos;
                decoder.discardingString = c != bell;
                continue;
            }
            // ESC "\" ends the string; another ESC cancels it and starts a key.
            if (pos + 1 == bytes.size() && !atEnd) break;
            decoder.discardingString = false;
            if (pos + 1 == bytes.size() || byteAt(bytes, pos + 1) == stringTerminatorFinal)
                pos += pos + 1 == bytes.size() ? 1 : 2;
            continue;
        }
        if (decoder.discarding) {
            const std::uint8_t c = byteAt(bytes, pos);
            if (isParameterOrIntermediate(c)) {
                ++pos;
            } else {
                decoder.discarding = false;
                if (isFinal(c)) ++pos;
            }
            continue;
        }
        const Step step = parser.next(bytes.substr(pos));
        if (step.needMore) break;
        if (step.key) decoder.keys.push_back(*step.key);
        pos += step.length;
        decoder.discarding = step.startsDiscard;
        decoder.discardingString = step.startsStringDiscard;
    }
    decoder.pending.erase(0, pos);
}

} // namespace

void decodeBytes(KeyDecoder& decoder, std::string_view bytes) {
    decoder.pending.append(bytes);
    decodePending(decoder, false);
}

bool hasPartialSequence(const KeyDecoder& decoder) {
    return !decoder.pending.empty() || decoder.discarding || decoder.discardingString;
}

void decodeTimeout(KeyDecoder& decoder) {
    decoder.discarding = false;
    decodePending(decoder, true);
    decoder.discardingString = false;
}

} // namespace veskaron
