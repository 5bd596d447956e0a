// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

namespace veskaron {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that
// nothing opened later takes the place of a standard stream.
void openStandardDescriptors();

enum class WriteOutcome {
    written,
    broken,  // the stream can no longer be written: its reader is gone, or EIO
    refused, // any other failure; not reported
};

// Writes all bytes, waiting while a non-blocking descriptor is full.
// Async-signal-safe.
WriteOutcome writeAll(int fd, const char* data, std::size_t size);

} // namespace veskaron
