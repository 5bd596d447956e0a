// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace veskaron {

struct Figures;

enum class ClosingAnswer { again, menu };

// "Another calculation?" and "Return to options menu?"; ends the program
// when both are answered no.
ClosingAnswer closingQuestions();

// Option 1, and the wire size for option 2: leaves `wireMils` set.
void gaugeCalculation(Figures& f);

// Option 2 from its explanation to its closing questions.
void loadingCoilCalculation(Figures& f);

// Options 3 and 4, one calculation each.
void inductanceInches(Figures& f);
void inductanceMillimetres(Figures& f);

} // namespace veskaron
