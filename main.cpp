#include "runtime/program.hpp"

int main() {
    return veskaron::runProgram();
}
