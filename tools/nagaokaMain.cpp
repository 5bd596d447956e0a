// SPDX-License-Identifier: GPL-3.0-or-later
// Prints how far the calculator's Wheeler figures lie from the inductance of
// an ideal current sheet, for the three loading coil designs and over a range
// of length-to-diameter ratios.
#include "tools/nagaoka.hpp"

#include <array>
#include <cstdio>

namespace {

using namespace veskaron::nagaoka;

constexpr std::array lengthToDiameterRatios{0.1, 0.2, 0.3, 0.4, 0.45, 0.5, 0.6, 0.8,
                                            1.0, 1.5, 2.0, 2.5, 3.0,  4.0, 5.0, 10.0};

double percent(double fraction) {
    return 100 * fraction;
}

void printDesigns() {
    std::printf("Option 2: the wanted inductance against the coil designed\n\n");
    std::printf("  ratio     l/d     Nagaoka K   Wheeler off by\n");
    for (const Design& design : designs) {
        std::printf("  %-7.*s %6.4f   %8.5f     %+6.2f %%\n", static_cast<int>(design.name.size()),
                    design.name.data(), design.lengthPerDiameter,
                    nagaokaCoefficient(1 / design.lengthPerDiameter),
                    percent(designDeviation(design)));
    }
}

void printRatios() {
    std::printf("Options 3 and 4: Wheeler's formula\n\n");
    std::printf("   l/d      d/l     Nagaoka K   Wheeler off by\n");
    for (double ratio : lengthToDiameterRatios) {
        std::printf("  %5.2f  %7.3f   %8.5f     %+6.2f %%\n", ratio, 1 / ratio,
                    nagaokaCoefficient(1 / ratio), percent(wheelerDeviation(ratio)));
    }
}

} // namespace

int main() {
    std::printf("Current sheet: L = mu0 pi r^2 n^2 K / l, K Nagaoka's coefficient\n"
                "Off by: (Wheeler - current sheet) / current sheet\n\n");
    printDesigns();
    std::printf("\n");
    printRatios();
    return 0;
}
