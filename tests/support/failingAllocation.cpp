// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into the program by the tests of running out of memory: the first
// VESKARON_ALLOCATIONS allocations succeed, and every one after them fails,
// as when the system has no more memory to give.

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdlib>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {

long allocationsLeft = -1; // -1: not read yet

// True when the allocation asked for now must fail.
bool exhausted() {
    if (allocationsLeft < 0) {
        const char* value = std::getenv("VESKARON_ALLOCATIONS");
        allocationsLeft = value != nullptr ? std::atol(value) : LONG_MAX;
    }
    if (allocationsLeft == 0) {
        errno = ENOMEM;
        return true;
    }
    --allocationsLeft;
    return false;
}

} // namespace

extern "C" {

void* malloc(std::size_t size) {
    return exhausted() ? nullptr : __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
    return exhausted() ? nullptr : __libc_calloc(count, size);
}

void* realloc(void* pointer, std::size_t size) {
    if (pointer != nullptr && size == 0) return __libc_realloc(pointer, 0);
    return exhausted() ? nullptr : __libc_realloc(pointer, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) {
    return exhausted() ? nullptr : __libc_memalign(alignment, size);
}

void* memalign(std::size_t alignment, std::size_t size) {
    return exhausted() ? nullptr : __libc_memalign(alignment, size);
}

int posix_memalign(void** result, std::size_t alignment, std::size_t size) {
    if (exhausted()) return ENOMEM;
    void* pointer = __libc_memalign(alignment, size);
    if (pointer == nullptr) return ENOMEM;
    *result = pointer;
    return 0;
}
}
