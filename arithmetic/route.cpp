// SPDX-License-Identifier: GPL-3.0-or-later
#include "arithmetic/route.hpp"

#include "arithmetic/x87.hpp"

namespace veskaron::route {
namespace {

// The x87 build computes on the x87 unit unless the run asked for software.
bool softwareSelected = !x87Build;

} // namespace

// The x87 route stands in discarded branches, so that a build without it
// never refers to it.
const Operations& selected() {
    if constexpr (x87Build)
        if (!softwareSelected) return x87::operations;
    return software::operations;
}

void setSettings() {
    if constexpr (x87Build) x87::setSettings();
}

void selectSoftware() {
    softwareSelected = true;
}

} // namespace veskaron::route
