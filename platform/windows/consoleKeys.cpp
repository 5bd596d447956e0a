// SPDX-License-Identifier: GPL-3.0-or-later
// The keys from the Windows console's input events, in the order typed, with
// the break key that the control handler notes taken after them.
#include "console/device.hpp"
#include "platform/windows/keyEvents.hpp"
#include "platform/windows/windowsConsole.hpp"

#include <algorithm>
#include <deque>
#include <vector>

namespace veskaron {
namespace {

// A change of the window's size comes as no event on some consoles: the wait
// for a key looks at the window this often.
constexpr DWORD windowLookMilliseconds = 200;

struct ConsoleKeys {
    std::deque<Key> keys;
    bool gone = false; // the console's input failed
};

ConsoleKeys state;

// Keys noted by the control handler's thread, and an event that cuts the
// wait short when one comes.
SRWLOCK notedLock = SRWLOCK_INIT;
std::vector<Key> notedKeys;
HANDLE noteArrived = nullptr;

void takeNotedKeys() {
    AcquireSRWLockExclusive(&notedLock);
    state.keys.insert(state.keys.end(), notedKeys.begin(), notedKeys.end());
    notedKeys.clear();
    ReleaseSRWLockExclusive(&notedLock);
}

// Reads every event the console has, without waiting.
void readEvents() {
    while (!state.gone) {
        DWORD available = 0;
        if (!GetNumberOfConsoleInputEvents(console.keyboard, &available)) {
            state.gone = true;
            break;
        }
        if (available == 0) break;
        INPUT_RECORD records[64];
        DWORD read = 0;
        if (!ReadConsoleInputW(console.keyboard, records,
                               std::min<DWORD>(available, std::size(records)), &read)) {
            state.gone = true;
            break;
        }
        for (DWORD i = 0; i < read; ++i) {
            if (records[i].EventType != KEY_EVENT) continue;
            const KEY_EVENT_RECORD& event = records[i].Event.KeyEvent;
            if (const auto key = keyFromEvent(event)) {
                state.keys.insert(state.keys.end(), std::max<WORD>(event.wRepeatCount, 1), *key);
            }
        }
    }
    takeNotedKeys();
}

} // namespace

void openConsoleKeys() {
    state = ConsoleKeys{};
    AcquireSRWLockExclusive(&notedLock);
    notedKeys.clear();
    ReleaseSRWLockExclusive(&notedLock);
    if (noteArrived == nullptr) noteArrived = CreateEventW(nullptr, FALSE, FALSE, nullptr);
}

void closeConsoleKeys() {
    state = ConsoleKeys{};
}

void noteBreakFromHandler(Key key) {
    AcquireSRWLockExclusive(&notedLock);
    notedKeys.push_back(key);
    ReleaseSRWLockExclusive(&notedLock);
    if (noteArrived != nullptr) SetEvent(noteArrived);
}

std::optional<Key> waitForConsoleKey(Screen& screen) {
    if (!isHandle(console.keyboard)) return std::nullopt;
    while (state.keys.empty()) {
        redrawAfterWindowChange(screen);
        readEvents();
        if (!state.keys.empty()) break;
        if (state.gone) return std::nullopt;
        HANDLE waitFor[] = {console.keyboard, noteArrived};
        DWORD count = noteArrived != nullptr ? 2 : 1;
        if (WaitForMultipleObjects(count, waitFor, FALSE, windowLookMilliseconds) == WAIT_FAILED)
            state.gone = true;
    }
    Key key = state.keys.front();
    state.keys.pop_front();
    return key;
}

bool consoleKeyWaiting(Screen& screen) {
    if (!isHandle(console.keyboard)) return false;
    if (state.keys.empty()) {
        redrawAfterWindowChange(screen);
        readEvents();
    }
    return !state.keys.empty();
}

void discardConsoleKeys() {
    if (isHandle(console.keyboard)) FlushConsoleInputBuffer(console.keyboard);
    state.keys.clear();
    AcquireSRWLockExclusive(&notedLock);
    notedKeys.clear();
    ReleaseSRWLockExclusive(&notedLock);
}

} // namespace veskaron
