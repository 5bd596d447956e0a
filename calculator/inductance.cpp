// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculator/figures.hpp"
#include "calculator/options.hpp"
#include "calculator/printing.hpp"
#include "console/promptedInput.hpp"

namespace veskaron {
namespace {

constexpr Real two{2.0f};
constexpr Real ten{10.0f};
constexpr Real half{0.5f};
constexpr Real eighteen{18.0f};
constexpr Real forty{40.0f};
constexpr Real millimetresPerInch{25.4f};

void printResult(const char* diameterUnit, Real length, const char* lengthUnit) {
    Figures& f = figures;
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

void inductanceInches() {
    Figures& f = figures;
    printEmptyLine();
    f.lengthInches = readReal("Enter the coil length in inches  ");
    printEmptyLine();
    f.coilDiameter = readReal("Enter the coil diameter in inches ");
    printEmptyLine();
    f.turnCount = readReal("Enter the number of turns ");
    f.inductance = store(floor(power(f.turnCount, two) * power(f.coilDiameter, two) /
                                   (eighteen * f.coilDiameter + forty * f.lengthInches) * ten +
                               half) /
                         ten);
    clearScreen();
    printResult("inches and length = ", f.lengthInches, "inches");
}

void inductanceMillimetres() {
    Figures& f = figures;
    printEmptyLine();
    f.lengthMillimetres = readReal("Enter the coil length in millimeters  ");
    printEmptyLine();
    f.coilDiameter = readReal("Enter the coil diameter in millimeters ");
    printEmptyLine();
    f.turnCount = readReal("Enter the number of turns ");
    f.inductance =
        store(floor(power(f.turnCount, two) * power(f.coilDiameter / millimetresPerInch, two) /
                        (eighteen * f.coilDiameter / millimetresPerInch +
                         forty * f.lengthMillimetres / millimetresPerInch) *
                        ten +
                    half) /
              ten);
    clearScreen();
    printResult("millimeters and length = ", f.lengthMillimetres, "millimeters");
}

} // namespace veskaron
