// SPDX-License-Identifier: GPL-3.0-or-later
// The calls into the page: the functions of `Module.veskaronPage`, set up by
// the page before the program runs (web/page.js).
#include "platform/web/pageTerminal.hpp"

#include <emscripten.h>

namespace veskaron {
namespace {

// The bodies are JavaScript.
// clang-format off
EM_JS(void, pageWriteJs, (const char* bytes, int length), {
    Module.veskaronPage.write(HEAPU8.slice(bytes, bytes + length));
});

EM_JS(int, pageTakeInputJs, (char* buffer, int capacity), {
    const bytes = Module.veskaronPage.takeInput(capacity);
    HEAPU8.set(bytes, buffer);
    return bytes.length;
});

EM_ASYNC_JS(int, pageAwaitInputJs, (int timeout), {
    return (await Module.veskaronPage.awaitInput(timeout)) ? 1 : 0;
});

EM_ASYNC_JS(void, pageDiscardInputJs, (), {
    await Module.veskaronPage.discardInput();
});

// The offset converter maps the code addresses of the return address to
// offsets in the module; its first function body is where the code starts.
EM_JS(int, pageCodeStartJs, (), {
    return typeof wasmOffsetConverter != 'undefined' && wasmOffsetConverter
        ? wasmOffsetConverter.func_starts[0] : 0;
});
// clang-format on

} // namespace

void pageWrite(std::string_view bytes) {
    if (!bytes.empty()) pageWriteJs(bytes.data(), static_cast<int>(bytes.size()));
}

int pageTakeInput(char* buffer, int capacity) {
    return pageTakeInputJs(buffer, capacity);
}

bool pageAwaitInput(int timeout) {
    return pageAwaitInputJs(timeout) != 0;
}

void pageDiscardInput() {
    pageDiscardInputJs();
}

std::uintptr_t pageCodeStart() {
    return static_cast<std::uintptr_t>(pageCodeStartJs());
}

} // namespace veskaron
