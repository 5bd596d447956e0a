// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows console taken over for the run and given back at its end: the
// streams tested, the screen found, the input's mode changed so that Ctrl+C
// is a key, and a control handler for the break and for the window's end.
#include "console/device.hpp"
#include "platform/windows/windowsConsole.hpp"

#include <atomic>
#include <cstdlib>

namespace veskaron {

WindowsConsole console;

namespace {

std::atomic<bool> consoleTaken{false};
// What the control handler does with Ctrl+C and the break key.
std::atomic<bool> breaksAreKeys{false}; // the keys come from the console
std::atomic<bool> breaksIgnored{false}; // the console's input is this run's, but not its keys

// A standard handle counts as the console only when the console itself says
// so: a character device such as NUL does not.
bool isConsoleInput(HANDLE handle) {
    DWORD mode = 0;
    DWORD events = 0;
    return isHandle(handle) && GetConsoleMode(handle, &mode) &&
           GetNumberOfConsoleInputEvents(handle, &events);
}

bool isConsoleScreen(HANDLE handle) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    return isHandle(handle) && GetConsoleScreenBufferInfo(handle, &info);
}

HANDLE openConsoleDevice(const wchar_t* name) {
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

// The keys one by one, unechoed, Ctrl+C among them; the window's changes as
// events; no mouse, and no escape sequences in place of the special keys.
void takeInputMode() {
    if (!isHandle(console.modeInput) || !GetConsoleMode(console.modeInput, &console.savedInputMode))
        return;
    DWORD mode = console.savedInputMode;
    mode &= ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                ENABLE_MOUSE_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT);
    mode |= ENABLE_WINDOW_INPUT;
    console.inputModeChanged = SetConsoleMode(console.modeInput, mode) != 0;
}

// The bell is a character that the console sounds instead of showing it.
void takeOutputMode() {
    if (!isHandle(console.screen) || !GetConsoleMode(console.screen, &console.savedOutputMode))
        return;
    if ((console.savedOutputMode & ENABLE_PROCESSED_OUTPUT) != 0) return;
    console.outputModeChanged =
        SetConsoleMode(console.screen, console.savedOutputMode | ENABLE_PROCESSED_OUTPUT) != 0;
}

// Runs on a thread of its own. Ctrl+C and the break key are keys while the
// keys come from the console, and do nothing while the run holds the
// console's input for a redirected one; anything else ends the run as it
// would without this handler, once the console is put back.
BOOL WINAPI controlHandler(DWORD event) {
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
        if (breaksAreKeys) {
            noteBreakFromHandler(event == CTRL_C_EVENT ? Key::character(3)
                                                       : Key::named(SpecialKey::ctrlBreak));
            return TRUE;
        }
        if (breaksIgnored) return TRUE;
    }
    putConsoleBack();
    return FALSE;
}

} // namespace

DeviceStart openDevice() {
    console = WindowsConsole{};
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DeviceStart start;
    start.inputIsConsole = isConsoleInput(input);
    start.outputIsConsole = isConsoleScreen(output);

    if (start.outputIsConsole) {
        console.screen = output;
    } else if (start.inputIsConsole) {
        console.screen = openConsoleDevice(L"CONOUT$");
        console.ownsScreen = isHandle(console.screen);
    }
    if (start.inputIsConsole) {
        console.keyboard = input;
        console.modeInput = input;
    } else if (start.outputIsConsole) {
        // The console's own Ctrl+C must not end a run that reads a redirected input.
        console.modeInput = openConsoleDevice(L"CONIN$");
        console.ownsModeInput = isHandle(console.modeInput);
    }

    CONSOLE_SCREEN_BUFFER_INFO info{};
    CONSOLE_CURSOR_INFO cursor{underlineCursor, TRUE};
    if (isHandle(console.screen) && GetConsoleScreenBufferInfo(console.screen, &info)) {
        start.drawing = true;
        start.width = info.srWindow.Right - info.srWindow.Left + 1;
        start.height = info.srWindow.Bottom - info.srWindow.Top + 1;
        console.savedAttributes = info.wAttributes;
        console.cursorSaved = GetConsoleCursorInfo(console.screen, &console.savedCursor) != 0;
        if (console.cursorSaved) cursor = console.savedCursor;
    } else if (console.ownsScreen) {
        CloseHandle(console.screen);
        console.screen = INVALID_HANDLE_VALUE;
        console.ownsScreen = false;
    }
    const char* noColour = std::getenv("NO_COLOR");
    const bool colour = noColour == nullptr || noColour[0] == '\0';
    constexpr WORD lightGreyOnBlack = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;
    console.attributes = colour ? lightGreyOnBlack : console.savedAttributes;

    openConsoleKeys();
    openConsoleView(info, cursor);
    consoleTaken = true;
    takeInputMode();
    takeOutputMode();
    breaksAreKeys = start.inputIsConsole;
    breaksIgnored = console.inputModeChanged;
    SetConsoleCtrlHandler(controlHandler, TRUE);
    return start;
}

void closeDevice() {
    putConsoleBack();
    SetConsoleCtrlHandler(controlHandler, FALSE);
    breaksAreKeys = false;
    breaksIgnored = false;
    closeConsoleKeys();
    if (console.ownsScreen) CloseHandle(console.screen);
    if (console.ownsModeInput) CloseHandle(console.modeInput);
    console = WindowsConsole{};
}

void putConsoleBack() {
    if (!consoleTaken.exchange(false)) return;
    if (console.inputModeChanged) SetConsoleMode(console.modeInput, console.savedInputMode);
    if (!isHandle(console.screen)) return;
    if (console.outputModeChanged) SetConsoleMode(console.screen, console.savedOutputMode);
    if (console.cursorSaved) SetConsoleCursorInfo(console.screen, &console.savedCursor);
    SetConsoleTextAttribute(console.screen, console.savedAttributes);
}

bool takeConsoleBreak() {
    // The console's own line dialogue is never used: the keys are read one by one.
    return false;
}

} // namespace veskaron
