// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into the program by the tests of running out of memory. With
// VESKARON_ALLOCATIONS set, the first that many allocations succeed and every
// one after them fails, as when the system has no more memory to give; with
// VESKARON_ALLOCATION_BYTES set, an allocation fails while the memory in use
// would pass that many bytes, as under a limit: freed memory can be had again.

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);
}

namespace {

bool settingsRead = false;
long allocationsLeft = LONG_MAX;
std::size_t byteLimit = SIZE_MAX;
std::size_t bytesInUse = 0;

void readSettings() {
    if (settingsRead) return;
    settingsRead = true;
    if (const char* value = std::getenv("VESKARON_ALLOCATIONS")) allocationsLeft = std::atol(value);
    if (const char* value = std::getenv("VESKARON_ALLOCATION_BYTES"))
        byteLimit = std::strtoul(value, nullptr, 10);
}

// True when an allocation of `size` more bytes must fail.
bool refused(std::size_t size) {
    readSettings();
    if (allocationsLeft == 0 || size > byteLimit || bytesInUse > byteLimit - size) {
        errno = ENOMEM;
        return true;
    }
    if (allocationsLeft != LONG_MAX) --allocationsLeft;
    return false;
}

void* taken(void* pointer) {
    if (pointer != nullptr) bytesInUse += malloc_usable_size(pointer);
    return pointer;
}

void given(void* pointer) {
    if (pointer == nullptr) return;
    std::size_t size = malloc_usable_size(pointer);
    bytesInUse = size < bytesInUse ? bytesInUse - size : 0;
}

} // namespace

extern "C" {

void* malloc(std::size_t size) {
    return refused(size) ? nullptr : taken(__libc_malloc(size));
}

void* calloc(std::size_t count, std::size_t size) {
    return refused(count * size) ? nullptr : taken(__libc_calloc(count, size));
}

void* realloc(void* pointer, std::size_t size) {
    if (pointer == nullptr) return malloc(size);
    if (size == 0) {
        free(pointer);
        return nullptr;
    }
    std::size_t old = malloc_usable_size(pointer);
    if (refused(size > old ? size - old : 0)) return nullptr;
    given(pointer);
    void* moved = __libc_realloc(pointer, size);
    if (moved == nullptr) bytesInUse += old; // the old block stays
    return taken(moved);
}

void free(void* pointer) {
    given(pointer);
    __libc_free(pointer);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) {
    return refused(size) ? nullptr : taken(__libc_memalign(alignment, size));
}

void* memalign(std::size_t alignment, std::size_t size) {
    return refused(size) ? nullptr : taken(__libc_memalign(alignment, size));
}

int posix_memalign(void** result, std::size_t alignment, std::size_t size) {
    if (refused(size)) return ENOMEM;
    void* pointer = taken(__libc_memalign(alignment, size));
    if (pointer == nullptr) return ENOMEM;
    *result = pointer;
    return 0;
}
}
