// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <ctime>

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

// A time of the monotonic clock in milliseconds, for deadlines.
// Async-signal-safe.
inline long long millisecondsOf(const timespec& time) {
    return static_cast<long long>(time.tv_sec) * 1000 + time.tv_nsec / 1000000;
}

} // namespace veskaron
