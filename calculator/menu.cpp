// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculator/calculator.hpp"
#include "calculator/figures.hpp"
#include "calculator/options.hpp"
#include "calculator/printing.hpp"
#include "console/promptedInput.hpp"
#include "runtime/stops.hpp"

namespace veskaron {

namespace {

// Runs the dialogue: the menu, a choice, the chosen calculation, then the closing questions, which
// repeat the calculation, lead back to the menu or end the program. One set of figures lives
// through all rounds, so values from one option are still there in the next. An answer other than
// y or Y counts as no.
bool isYes(const std::string& answer) {
    return textEquals(answer, "y") || textEquals(answer, "Y");
}

void printMenu() {
    printEmptyLine();
    printLine("OPTIONS");
    printEmptyLine();
    printLine("1. Convert wire gauge to wire diameter in mils and millimeters");
    printLine("2. Design a loading coil");
    printLine("3. Calculate inductance for coil dimensions in inches");
    printLine("4. Calculate inductance for coil dimensions in millimeters");
}

// The choice prompt until the choice is exactly 1, 2, 3 or 4.
int chooseOption(Figures& f) {
    while (true) {
        printEmptyLine();
        f.menuChoice = readReal("Select Option 1 through 4   ");
        for (int option = 1; option <= 4; ++option) {
            // A choice such as 2.5 or 7 matches no option, so the prompt comes again.
            if (isEqual(f.menuChoice, Real(static_cast<float>(option)))) return option;
        }
    }
}

// An option's calculation again and again, as long as the answer is yes.
void repeatWhileAgain(void (*calculation)(Figures&), Figures& f) {
    do {
        calculation(f);
    } while (closingQuestions() == ClosingAnswer::again);
}

} // namespace

ClosingAnswer closingQuestions() {
    if (isYes(readText("Another calculation? (Y or N)  "))) return ClosingAnswer::again;
    printEmptyLine();
    if (isYes(readText("Return to options menu? (Y or N) "))) return ClosingAnswer::menu;
    // Must not return: no value follows for the caller.
    endProgram();
}

void runCalculator() {
    Figures figures;
    clearScreen();
    printLine("VESKARON by Tavrin Quennick, Q9ZV");
    while (true) {
        printMenu();
        switch (chooseOption(figures)) {
        case 1: repeatWhileAgain(gaugeCalculation, figures); break;
        // Asks the closing questions itself; inside repeatWhileAgain they would come twice.
        case 2: loadingCoilCalculation(figures); break;
        case 3: repeatWhileAgain(inductanceInches, figures); break;
        case 4: repeatWhileAgain(inductanceMillimetres, figures); break;
        }
    }
}

} // namespace veskaron
