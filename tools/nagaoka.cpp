// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/nagaoka.hpp"

#include <cmath>
#include <numbers>

namespace veskaron::nagaoka {
namespace {

// Works out a coil's inductance twice, by the current sheet with Nagaoka's coefficient and by
// Wheeler's formula, and gives the gap as a fraction of the former. Sizes come in as inches; only
// the current sheet converts them to metres. designDeviation sends the coil from designCoil
// through the same current sheet.
constexpr double mu0 = 4e-7 * std::numbers::pi; // H/m, the classical value
constexpr double metresPerInch = 0.0254;
constexpr double microhenriesPerHenry = 1e6;

} // namespace

// With k^2 = d^2 / (d^2 + l^2) and k'^2 = 1 - k^2 (Nagaoka 1909):
// K = 4 / (3 pi k') * ((k'^2 / k^2) (K(k) - E(k)) + E(k) - k).
double nagaokaCoefficient(double diameterToLength) {
    // The length is scaled to 1, so a ratio of 1 gives k = kPrime = 0.7071 and K = 0.6884. A ratio
    // of 0 would make k 0 and the result NaN.
    const double hypotenuse = std::hypot(diameterToLength, 1.0);
    const double k = diameterToLength / hypotenuse;
    const double kPrime = 1.0 / hypotenuse;
    // The standard library takes the modulus k here, not k squared.
    const double first = std::comp_ellint_1(k);
    const double second = std::comp_ellint_2(k);
    const double ratio = (kPrime * kPrime) / (k * k);
    return 4.0 / (3.0 * std::numbers::pi * kPrime) * (ratio * (first - second) + second - k);
}

double currentSheetMicrohenries(double diameter, double length, double turns) {
    const double radius = diameter / 2 * metresPerInch;
    const double lengthMetres = length * metresPerInch;
    const double henries = mu0 * std::numbers::pi * radius * radius * turns * turns *
                           nagaokaCoefficient(diameter / length) / lengthMetres;
    return henries * microhenriesPerHenry;
}

double wheelerMicrohenries(double diameter, double length, double turns) {
    return turns * turns * diameter * diameter / (18 * diameter + 40 * length);
}

double wheelerDeviation(double lengthToDiameter) {
    const double diameter = 1;
    const double length = lengthToDiameter;
    const double turns = 1;
    return wheelerMicrohenries(diameter, length, turns) /
               currentSheetMicrohenries(diameter, length, turns) -
           1;
}

Coil designCoil(const Design& design, double inductance, double turnsPerInch) {
    // This is Wheeler's formula solved for d with l = q d and n = l * turnsPerInch: d^3 = L /
    // turnsPerInch^2 * (18 + 40 q) / q^2. For q = 2 the factor is 98 / 4 = 24.5.
    Coil coil;
    coil.diameter = std::cbrt(inductance / (turnsPerInch * turnsPerInch) * design.factor) *
                    design.rootToDiameter;
    coil.length = coil.diameter * design.lengthPerDiameter;
    coil.turns = coil.length * turnsPerInch;
    return coil;
}

double designDeviation(const Design& design) {
    const double inductance = 100;
    const Coil coil = designCoil(design, inductance, 10);
    return inductance / currentSheetMicrohenries(coil.diameter, coil.length, coil.turns) - 1;
}

} // namespace veskaron::nagaoka
