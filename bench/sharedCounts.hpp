// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bench/writeCounts.hpp"

#include <string>
#include <vector>

namespace veskaron::bench {

// The write counter's shared memory, seen from the benchmark. While it lives
// its descriptor is inherited by every child, which maps it and closes it.
class SharedCounts {
public:
    SharedCounts();
    ~SharedCounts();
    SharedCounts(const SharedCounts&) = delete;
    SharedCounts& operator=(const SharedCounts&) = delete;

    bool ready() const { return counts_ != nullptr; }
    WriteCounts& counts() { return *counts_; }

    // The environment entries that preload the counter into a child.
    std::vector<std::string> preloadEntries() const;

private:
    int fd_ = -1;
    WriteCounts* counts_ = nullptr;
};

} // namespace veskaron::bench
