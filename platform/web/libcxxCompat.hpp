// SPDX-License-Identifier: GPL-3.0-or-later
// Included ahead of every source of the web build: what the C++ library of
// the WebAssembly tool chain (Debian's emscripten 3.1.6) lacks of C++20.
#pragma once

#include <version>

#ifndef __cpp_lib_bit_cast
namespace std {
template <class To, class From> constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
} // namespace std
#endif
