// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

namespace veskaron {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that
// nothing opened later takes the place of a standard stream.
void openStandardDescriptors();

// Writes all bytes, waiting while a non-blocking descriptor is full; false
// when the system refuses a write, errno telling why. Async-signal-safe.
bool writeAll(int fd, const char* data, std::size_t size);

// Writes what the descriptor takes within `milliseconds`, never waiting
// longer however full it is; what it does not take is lost.
// Async-signal-safe.
void writeBriefly(int fd, const char* data, std::size_t size, int milliseconds);

} // namespace veskaron
