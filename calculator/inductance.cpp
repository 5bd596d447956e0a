// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculator/constants.hpp"
#include "calculator/figures.hpp"
#include "calculator/options.hpp"
#include "calculator/printing.hpp"
#include "console/promptedInput.hpp"

namespace veskaron {
namespace {

// The single-layer coil formula: inductance in microhenries from the
// diameter and length in inches.
constexpr Real diameterWeight{18.0f};
// Weighs the length in the divisor: diameter 1 and length 1 make 18 + 40 = 58.
constexpr Real lengthWeight{40.0f};

// The length comes as an argument because the two options keep it in different fields;
// diameterUnit also carries the words that lead on to it.
void printResult(const Figures& f, const char* diameterUnit, Real length, const char* lengthUnit) {
    printText("For", false);
    printNumber(f.turnCount, false);
    printText("turns with diameter = ", false);
    printNumber(f.coilDiameter, false);
    printText(diameterUnit, false);
    printNumber(length, false);
    printText(lengthUnit, true);
    printText("Inductance = ", false);
    printNumber(f.inductance, false);
    printText("microhenries", true);
    printEmptyLine();
}

} // namespace

void inductanceInches(Figures& f) {
    printEmptyLine();
    f.lengthInches = readReal("Enter the coil length in inches  ");
    printEmptyLine();
    f.coilDiameter = readReal("Enter the coil diameter in inches ");
    printEmptyLine();
    f.turnCount = readReal("Enter the number of turns ");
    // Turns squared times diameter squared over the weighted sum, rounded to tenths: 10 turns, 1
    // inch across and 1 inch long, give 100 / 58 = 1.724, scaled to 17.24, floored from 17.74 to
    // 17, so 1.7.
    f.inductance =
        store(floor(power(f.turnCount, squareExponent) * power(f.coilDiameter, squareExponent) /
                        (diameterWeight * f.coilDiameter + lengthWeight * f.lengthInches) * tenths +
                    roundingOffset) /
              tenths);
    // The prompts and typed values go with the screen, so the report has to repeat them.
    clearScreen();
    printResult(f, "inches and length = ", f.lengthInches, "inches");
}

void inductanceMillimetres(Figures& f) {
    printEmptyLine();
    f.lengthMillimetres = readReal("Enter the coil length in millimeters  ");
    printEmptyLine();
    f.coilDiameter = readReal("Enter the coil diameter in millimeters ");
    printEmptyLine();
    f.turnCount = readReal("Enter the number of turns ");
    // Each dimension is divided by 25.4 only inside the formula, so the figures stay in
    // millimetres for the report; 25.4 mm each way and 10 turns give 1.7 again.
    f.inductance = store(floor(power(f.turnCount, squareExponent) *
                                   power(f.coilDiameter / millimetresPerInch, squareExponent) /
                                   (diameterWeight * f.coilDiameter / millimetresPerInch +
                                    lengthWeight * f.lengthMillimetres / millimetresPerInch) *
                                   tenths +
                               roundingOffset) /
                         tenths);
    clearScreen();
    printResult(f, "millimeters and length = ", f.lengthMillimetres, "millimeters");
}

} // namespace veskaron
