// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace veskaron::bench {

// What the write counter preloaded into the calculator records, in a shared
// memory file that the benchmark maps as well. The file's descriptor is named
// in the environment entry below.
inline constexpr const char* writeCountsFdEntry = "VESKARON_WRITE_COUNTS_FD";

struct WriteCounts {
    static constexpr int fdCount = 8;
    static constexpr std::size_t logSize = 4096;

    std::atomic<std::uint64_t> calls[fdCount];
    std::atomic<std::uint64_t> bytes[fdCount];
    // Blocking waits for a key: poll() on standard input with no time limit.
    std::atomic<std::uint64_t> keyWaits;
    // The peak resident memory of the calculator's own address space, VmHWM,
    // read as it exits normally; 0 until then.
    std::atomic<std::uint64_t> peakKiB;
    // The size of each write() to standard output, by call number modulo logSize.
    std::atomic<std::uint32_t> writeSizes[logSize];
};

static_assert(std::atomic<std::uint64_t>::is_always_lock_free &&
                  std::atomic<std::uint32_t>::is_always_lock_free,
              "the counters are shared between processes: they must be lock-free");

} // namespace veskaron::bench
