// SPDX-License-Identifier: GPL-3.0-or-later
// A helper of the wine terminal tests: reads what a terminal cannot show of
// the console that it shares with the program (its modes, the cursor's shape
// and visibility, the cells' colours) and writes it to a file, one line of
// "name value" pairs per reading, the values in hexadecimal.
//   consoleProbe prepare        the cursor a full block, yellow on blue
//   consoleProbe record FILE    one reading
//   consoleProbe watch FILE     a reading at every change, until FILE.stop exists;
//                               meanwhile FILE.resize ("columns rows") changes the
//                               window's size, and FILE.dump asks for the window's
//                               rows and cursor in FILE.screen
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

namespace {

HANDLE input() {
    return GetStdHandle(STD_INPUT_HANDLE);
}
HANDLE output() {
    return GetStdHandle(STD_OUTPUT_HANDLE);
}

constexpr WORD yellowOnBlue =
    FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_INTENSITY | BACKGROUND_BLUE;

std::string reading() {
    DWORD inputMode = 0;
    DWORD outputMode = 0;
    GetConsoleMode(input(), &inputMode);
    GetConsoleMode(output(), &outputMode);
    CONSOLE_CURSOR_INFO cursor{};
    GetConsoleCursorInfo(output(), &cursor);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(output(), &info);
    // The colours of the window's cells, each once.
    std::set<WORD> colours;
    for (SHORT row = info.srWindow.Top; row <= info.srWindow.Bottom; ++row) {
        WORD attributes[512];
        DWORD count = 0;
        DWORD width = static_cast<DWORD>(info.srWindow.Right - info.srWindow.Left + 1);
        if (width > 512) width = 512;
        ReadConsoleOutputAttribute(output(), attributes, width, COORD{info.srWindow.Left, row},
                                   &count);
        colours.insert(attributes, attributes + count);
    }
    char text[256];
    std::snprintf(text, sizeof text,
                  "input %lx output %lx cursorSize %lx cursorVisible %d attributes %x cells",
                  inputMode, outputMode, cursor.dwSize, cursor.bVisible ? 1 : 0, info.wAttributes);
    std::string line = text;
    for (WORD colour : colours) {
        std::snprintf(text, sizeof text, " %x", colour);
        line += text;
    }
    return line + "\n";
}

void append(const char* path, const std::string& line) {
    if (FILE* file = std::fopen(path, "a")) {
        std::fputs(line.c_str(), file);
        std::fclose(file);
    }
}

int prepare() {
    CONSOLE_CURSOR_INFO cursor{100, TRUE};
    SetConsoleCursorInfo(output(), &cursor);
    SetConsoleTextAttribute(output(), yellowOnBlue);
    return 0;
}

bool exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The window and the buffer both `columns` by `rows`, as when the user
// drags the window's edge: the window first shrunk to what both sizes hold.
void resize(const std::string& request) {
    int columns = 0;
    int rows = 0;
    if (FILE* file = std::fopen(request.c_str(), "r")) {
        if (std::fscanf(file, "%d %d", &columns, &rows) != 2) columns = 0;
        std::fclose(file);
    }
    DeleteFileA(request.c_str());
    if (columns <= 0 || rows <= 0) return;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(output(), &info);
    const int width = info.srWindow.Right - info.srWindow.Left + 1;
    const int height = info.srWindow.Bottom - info.srWindow.Top + 1;
    SMALL_RECT both{0, 0, static_cast<SHORT>(std::min(width, columns) - 1),
                    static_cast<SHORT>(std::min(height, rows) - 1)};
    SetConsoleWindowInfo(output(), TRUE, &both);
    SetConsoleScreenBufferSize(output(),
                               COORD{static_cast<SHORT>(columns), static_cast<SHORT>(rows)});
    SMALL_RECT window{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
    SetConsoleWindowInfo(output(), TRUE, &window);
}

// The cursor's row and column in the window, counted from 1, then the
// window's rows.
void dump(const std::string& request, const std::string& screen) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(output(), &info);
    std::string text = std::to_string(info.dwCursorPosition.Y - info.srWindow.Top + 1) + " " +
                       std::to_string(info.dwCursorPosition.X - info.srWindow.Left + 1) + "\n";
    for (SHORT row = info.srWindow.Top; row <= info.srWindow.Bottom; ++row) {
        char characters[512];
        DWORD count = 0;
        DWORD width = static_cast<DWORD>(info.srWindow.Right - info.srWindow.Left + 1);
        if (width > 512) width = 512;
        ReadConsoleOutputCharacterA(output(), characters, width, COORD{info.srWindow.Left, row},
                                    &count);
        text.append(characters, count);
        text += "\n";
    }
    std::string partial = screen + ".part";
    if (FILE* file = std::fopen(partial.c_str(), "w")) {
        std::fputs(text.c_str(), file);
        std::fclose(file);
        MoveFileExA(partial.c_str(), screen.c_str(), MOVEFILE_REPLACE_EXISTING);
    }
    DeleteFileA(request.c_str());
}

int watch(const char* path) {
    const std::string base = path;
    std::string last;
    while (!exists(base + ".stop")) {
        if (exists(base + ".resize")) resize(base + ".resize");
        if (exists(base + ".dump")) dump(base + ".dump", base + ".screen");
        std::string now = reading();
        if (now != last) append(path, now);
        last = now;
        Sleep(5);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // The program's Ctrl+C is its own break key, not the end of the probe.
    SetConsoleCtrlHandler(nullptr, TRUE);
    std::string command = argc > 1 ? argv[1] : "";
    if (command == "prepare" && argc == 2) return prepare();
    if (command == "record" && argc == 3) {
        append(argv[2], reading());
        return 0;
    }
    if (command == "watch" && argc == 3) return watch(argv[2]);
    std::fputs("usage: consoleProbe prepare | record FILE | watch FILE\n", stderr);
    return 2;
}
