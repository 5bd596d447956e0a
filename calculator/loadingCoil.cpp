// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculator/constants.hpp"
#include "calculator/figures.hpp"
#include "calculator/options.hpp"
#include "calculator/printing.hpp"
#include "console/promptedInput.hpp"

namespace veskaron {
namespace {

// Designs a coil for a wanted inductance at three length to diameter ratios. The pitch and the
// wire size fix the turns per inch; the diameter then follows from a cube root, the length from
// the ratio, and the turns and wire length from both. Each ratio overwrites the same figures, so
// its report has to be printed before the next ratio is worked out. The inductance, pitch and
// turns per inch carry over unchanged.
constexpr Real pi{3.14159f};
constexpr Real cubeRootExponent{1.0f / 3.0f};
constexpr Real radiusFactor{22.23f};            // ratio 0.45:1
constexpr Real diameterToLengthDivisor{2.223f}; // ratio 0.45:1
// With length equal to diameter d and n turns per inch, the formula of option 3 becomes d^3 x n^2
// / 58, which is solved for d.
constexpr Real diameterFactorSquare{58.0f};     // ratio 1:1
constexpr Real diameterFactorLong{24.5f};       // ratio 2:1
constexpr Real lengthPerDiameterLong{2.0f};     // ratio 2:1
constexpr Real milsPerInch{1000.0f};
constexpr Real inchesPerFoot{12.0f};
constexpr Real feetPerMetre{3.2809f};
constexpr Real minimumPitch{1.0f};
constexpr Real hundredths{100.0f};

// Holds the exponent to the single-precision third, a little above 1/3; another value stops the
// build.
static_assert(cubeRootExponent.value == 0.3333333432674408f);

void printHeading(const char* ratio, const Figures& f) {
    printText(ratio, false);
    printNumber(f.pitch, true);
}

// Turns and wire length follow from the diameter and length of each ratio.
void windCoil(Figures& f) {
    f.turns = store(f.coilLength * f.turnsPerInch);
    // Turns times circumference; the rise from turn to turn is left out.
    f.wireLength = store(f.coilDiameter * pi * f.turns / inchesPerFoot);
}

void coilReport(Figures& f) {
    printText("Inductance = ", false);
    printNumber(f.inductance, false);
    printText("microhenries", true);

    // Rounded in place, after windCoil has used the full values; the metric figures below start
    // from these rounded ones: 3.871 inches becomes 3.87, printed as 98.3 millimeters.
    f.coilLength = store(round(f.coilLength * hundredths) / hundredths);
    f.coilDiameter = store(round(f.coilDiameter * hundredths) / hundredths);
    f.wireLength = store(round(f.wireLength * tenths) / tenths);
    f.turns = store(round(f.turns * tenths) / tenths);

    printText("Coil length =", false);
    printNumber(f.coilLength, false);
    printText("inches or ", false);
    printNumber(round(tenths * f.coilLength * millimetresPerInch) / tenths, false);
    printText("millimeters", true);

    printText("Coil diameter =", false);
    printNumber(f.coilDiameter, false);
    printText("inches or ", false);
    printNumber(round(tenths * f.coilDiameter * millimetresPerInch) / tenths, false);
    printText("millimeters", true);

    printText("Number of turns =", false);
    printNumber(f.turns, true);

    printText("Wire length required =", false);
    printNumber(f.wireLength, false);
    printText("feet or ", false);
    printNumber(round(f.wireLength * tenths / feetPerMetre) / tenths, false);
    printText("meters", true);
}

// From the pitch prompt to the three reports: the repeat point of option 2.
void designCoil(Figures& f) {
    do {
        printEmptyLine();
        f.pitch = readReal("Enter the winding pitch (minimum = 1.0)   ");
    } while (isLess(f.pitch, minimumPitch));
    printEmptyLine();
    f.inductance = readReal("Enter the desired inductance in microhenries  ");
    // Sets wireMils, which the next line divides by, and clears the screen, so the pitch and
    // inductance prompts come before it.
    gaugeCalculation(f);
    // Pitch 2 with 50 mil wire: 1000 / 100 = 10 turns per inch.
    f.turnsPerInch = store(milsPerInch / (f.pitch * f.wireMils));

    // The cube root here is the radius, hence the doubling.
    f.coilDiameter =
        store(power(f.inductance / power(f.turnsPerInch, squareExponent) * radiusFactor,
                    cubeRootExponent) *
              diameterPerRadius);
    f.coilLength = store(f.coilDiameter / diameterToLengthDivisor);
    windCoil(f);
    printHeading("For length/diameter ratio = 0.45:1 and winding pitch =", f);
    coilReport(f);

    // 100 microhenries at 10 turns per inch: the cube root of 100 / 100 x 58 is 3.871 inches.
    f.coilDiameter =
        store(power(f.inductance / power(f.turnsPerInch, squareExponent) * diameterFactorSquare,
                    cubeRootExponent));
    f.coilLength = f.coilDiameter;
    windCoil(f);
    printEmptyLine();
    printHeading("For length/diameter ratio = 1:1 and winding pitch =", f);
    coilReport(f);

    f.coilDiameter =
        store(power(f.inductance / power(f.turnsPerInch, squareExponent) * diameterFactorLong,
                    cubeRootExponent));
    f.coilLength = store(f.coilDiameter * lengthPerDiameterLong);
    windCoil(f);
    printEmptyLine();
    printHeading("For length/diameter ratio = 2:1 and winding pitch =", f);
    coilReport(f);

    printEmptyLine();
}

} // namespace

void loadingCoilCalculation(Figures& f) {
    clearScreen();
    printLine("The winding pitch is the center to center spacing of the windings");
    printLine("divided by the wire diameter. For a given wire size, best Q is typically");
    printLine("obtained with a pitch of 2.0. The minimum winding pitch is 1.0.");
    printEmptyLine();
    printLine("At low frequencies, the best Q is obtained with a length to diameter");
    printLine("ratio of about 0.45:1. This program also calculates the dimensions");
    printLine("for coils with L/D ratios of 1:1 and 2:1.");
    // A repeat goes back to the pitch prompt without the explanation above; the answer for the
    // menu returns to the caller.
    do {
        designCoil(f);
    } while (closingQuestions() == ClosingAnswer::again);
}

} // namespace veskaron
