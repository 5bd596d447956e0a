// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculator/constants.hpp"
#include "calculator/figures.hpp"
#include "calculator/options.hpp"
#include "calculator/printing.hpp"
#include "console/promptedInput.hpp"

namespace veskaron {
namespace {

// Turns a gauge number into a wire diameter by dividing a constant by a fixed ratio raised to the
// gauge, then prints it in mils and millimetres and leaves it in the figures.
constexpr Real gaugeLawNumerator{3248.863f};
constexpr Real gaugeStepRatio{1.123f};
constexpr Real tenthsPerMil{10.0f};
constexpr Real micrometresPerMil{25.4f};
constexpr Real micrometresPerMillimetre{1000.0f};

} // namespace

void gaugeCalculation(Figures& f) {
    printEmptyLine();
    f.gauge = readReal("Enter the AWG number (1 to 40)  ");
    f.tenthMils = store(gaugeLawNumerator / power(gaugeStepRatio, f.gauge));
    f.wireMils = store(floor(f.tenthMils + roundingOffset) / tenthsPerMil);
    // Starts from the unrounded tenthMils, so the rounding of wireMils does not carry over: gauge
    // 18 gives about 402.6, hence 40.3 mils and 1023 microns, 1.023 mm.
    f.wireMicrons = store(floor(micrometresPerMil * f.tenthMils / tenthsPerMil + roundingOffset));
    f.wireMillimetres = store(f.wireMicrons / micrometresPerMillimetre);
    clearScreen();
    printText("#", false);
    printNumber(f.gauge, false);
    printText("AWG =", false);
    printNumber(f.wireMils, false);
    printText("mils or", false);
    printNumber(f.wireMillimetres, false);
    printText("mm diameter", true);
    printEmptyLine();
}

} // namespace veskaron
