// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/program.hpp"

// Runs the program and returns its result as the exit status.
int main() {
    return veskaron::runProgram();
}
