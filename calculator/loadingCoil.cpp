// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculator/figures.hpp"
#include "calculator/options.hpp"
#include "calculator/printing.hpp"
#include "console/promptedInput.hpp"

namespace veskaron {
namespace {

constexpr Real pi{3.14159f};
constexpr Real oneThird{1.0f / 3.0f};
constexpr Real radiusFactor{22.23f};            // ratio 0.45:1
constexpr Real diameterToLengthDivisor{2.223f}; // ratio 0.45:1
constexpr Real diameterFactorSquare{58.0f};     // ratio 1:1
constexpr Real diameterFactorLong{24.5f};       // ratio 2:1
constexpr Real milsPerInch{1000.0f};
constexpr Real inchesPerFoot{12.0f};
constexpr Real millimetresPerInch{25.4f};
constexpr Real feetPerMetre{3.2809f};
constexpr Real one{1.0f};
constexpr Real two{2.0f};
constexpr Real ten{10.0f};
constexpr Real hundred{100.0f};

static_assert(oneThird.value == 0.3333333432674408f);

void printHeading(const char* ratio) {
    printText(ratio, false);
    printNumber(figures.pitch, true);
}

// Turns and wire length follow from the diameter and length of each ratio.
void windCoil() {
    Figures& f = figures;
    f.turns = store(f.coilLength * f.turnsPerInch);
    f.wireLength = store(f.coilDiameter * pi * f.turns / inchesPerFoot);
}

void coilReport() {
    Figures& f = figures;
    printText("Inductance = ", false);
    printNumber(f.inductance, false);
    printText("microhenries", true);

    f.coilLength = store(round(f.coilLength * hundred) / hundred);
    f.coilDiameter = store(round(f.coilDiameter * hundred) / hundred);
    f.wireLength = store(round(f.wireLength * ten) / ten);
    f.turns = store(round(f.turns * ten) / ten);

    printText("Coil length =", false);
    printNumber(f.coilLength, false);
    printText("inches or ", false);
    printNumber(round(ten * f.coilLength * millimetresPerInch) / ten, false);
    printText("millimeters", true);

    printText("Coil diameter =", false);
    printNumber(f.coilDiameter, false);
    printText("inches or ", false);
    printNumber(round(ten * f.coilDiameter * millimetresPerInch) / ten, false);
    printText("millimeters", true);

    printText("Number of turns =", false);
    printNumber(f.turns, true);

    printText("Wire length required =", false);
    printNumber(f.wireLength, false);
    printText("feet or ", false);
    printNumber(round(f.wireLength * ten / feetPerMetre) / ten, false);
    printText("meters", true);
}

// From the pitch prompt to the three reports: the repeat point of option 2.
void designCoil() {
    Figures& f = figures;
    do {
        printEmptyLine();
        f.pitch = readReal("Enter the winding pitch (minimum = 1.0)   ");
    } while (isLess(f.pitch, one));
    printEmptyLine();
    f.inductance = readReal("Enter the desired inductance in microhenries  ");
    gaugeCalculation();
    f.turnsPerInch = store(milsPerInch / (f.pitch * f.wireMils));

    f.coilDiameter =
        store(power(f.inductance / power(f.turnsPerInch, two) * radiusFactor, oneThird) * two);
    f.coilLength = store(f.coilDiameter / diameterToLengthDivisor);
    windCoil();
    printHeading("For length/diameter ratio = 0.45:1 and winding pitch =");
    coilReport();

    f.coilDiameter =
        store(power(f.inductance / power(f.turnsPerInch, two) * diameterFactorSquare, oneThird));
    f.coilLength = f.coilDiameter;
    windCoil();
    printEmptyLine();
    printHeading("For length/diameter ratio = 1:1 and winding pitch =");
    coilReport();

    f.coilDiameter =
        store(power(f.inductance / power(f.turnsPerInch, two) * diameterFactorLong, oneThird));
    f.coilLength = store(f.coilDiameter * two);
    windCoil();
    printEmptyLine();
    printHeading("For length/diameter ratio = 2:1 and winding pitch =");
    coilReport();

    printEmptyLine();
}

} // namespace

void loadingCoilCalculation() {
    clearScreen();
    printLine("The winding pitch is the center to center spacing of the windings");
    printLine("divided by the wire diameter. For a given wire size, best Q is typically");
    printLine("obtained with a pitch of 2.0. The minimum winding pitch is 1.0.");
    printEmptyLine();
    printLine("At low frequencies, the best Q is obtained with a length to diameter");
    printLine("ratio of about 0.45:1. This program also calculates the dimensions");
    printLine("for coils with L/D ratios of 1:1 and 2:1.");
    do {
        designCoil();
    } while (closingQuestions() == ClosingAnswer::again);
}

} // namespace veskaron
