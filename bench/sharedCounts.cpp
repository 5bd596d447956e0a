// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/sharedCounts.hpp"

#include "bench/childProcess.hpp"

#include <sys/mman.h>
#include <unistd.h>

namespace veskaron::bench {

// Makes a memory file for one WriteCounts and maps it shared, so a child mapping the same
// descriptor counts into this memory. A failed step leaves counts_ null, which ready() reports.
// Flags 0 keep the descriptor open across exec, and preloadEntries() passes its number on.
SharedCounts::SharedCounts() {
    fd_ = memfd_create("veskaronWriteCounts", 0);
    if (fd_ < 0) return;
    if (ftruncate(fd_, sizeof(WriteCounts)) != 0) return;
    void* shared = mmap(nullptr, sizeof(WriteCounts), PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    if (shared != MAP_FAILED) counts_ = static_cast<WriteCounts*>(shared);
}

SharedCounts::~SharedCounts() {
    if (counts_ != nullptr) munmap(counts_, sizeof(WriteCounts));
    if (fd_ >= 0) close(fd_);
}

std::vector<std::string> SharedCounts::preloadEntries() const {
    return {"LD_PRELOAD=" + writeCounterPath(),
            std::string(writeCountsFdEntry) + "=" + std::to_string(fd_)};
}

} // namespace veskaron::bench
