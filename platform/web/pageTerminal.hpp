// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>

namespace veskaron {

// The page's side, in the JavaScript of the site.

// Hands bytes to the terminal widget.
void pageWrite(std::string_view bytes);

// Copies up to `capacity` bytes of what was typed into `buffer`, without
// waiting; the count.
int pageTakeInput(char* buffer, int capacity);

// Waits until something was typed or `timeout` ms passed (-1: no limit);
// true when input waits. The program sleeps meanwhile and the page runs on.
bool pageAwaitInput(int timeout);

// Lets the page deliver the keys it holds, then throws all typed input away.
void pageDiscardInput();

// Where the program's code starts in its WebAssembly module.
std::uintptr_t pageCodeStart();

} // namespace veskaron
