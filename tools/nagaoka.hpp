// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string_view>

// The inductance of an ideal current sheet by Nagaoka's coefficient, set
// against the Wheeler figures of the calculator. A tool for coil winders,
// not part of the calculator.
namespace veskaron::nagaoka {

// Nagaoka's coefficient K for a sheet of the given diameter-to-length ratio
// (2r / l, greater than 0), from the complete elliptic integrals.
double nagaokaCoefficient(double diameterToLength);

// The inductance in microhenries of an ideal current sheet of `turns` turns,
// `diameter` and `length` in inches: L = mu0 pi r^2 n^2 K / l.
double currentSheetMicrohenries(double diameter, double length, double turns);

// Wheeler's approximation as the calculator evaluates it:
// L = d^2 n^2 / (18 d + 40 l) microhenries, d and l in inches.
double wheelerMicrohenries(double diameter, double length, double turns);

// How far Wheeler's figure lies from the current sheet at a length-to-diameter
// ratio, as a fraction of the current sheet's (0.01 is 1 % too high). The
// ratio alone decides it: size and turns cancel.
double wheelerDeviation(double lengthToDiameter);

// A coil as the loading coil design lays it out, in inches.
struct Coil {
    double diameter = 0;
    double length = 0;
    double turns = 0;
};

// One of the three designs, with the calculator's own constants: the cube
// root of (inductance / turnsPerInch^2) * factor, times `rootToDiameter`,
// gives the diameter; the length is the diameter times `lengthPerDiameter`.
struct Design {
    std::string_view name;
    double factor;
    double rootToDiameter;
    double lengthPerDiameter;
};

inline constexpr std::array<Design, 3> designs{{
    {"0.45:1", 22.23, 2, 1 / 2.223},
    {"1:1", 58, 1, 1},
    {"2:1", 24.5, 1, 2},
}};

// The coil that `design` lays out for a wanted inductance in microhenries.
Coil designCoil(const Design& design, double inductance, double turnsPerInch);

// How far the wanted inductance lies from the current sheet of the coil that
// `design` lays out, as a fraction of the current sheet's. Wanted inductance
// and winding cancel.
double designDeviation(const Design& design);

} // namespace veskaron::nagaoka
