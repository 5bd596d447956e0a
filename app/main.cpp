// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program.hpp"

// Hands the whole run to runProgram and returns its status.
int main() {
    return veskaron::runProgram();
}
