# SPDX-License-Identifier: GPL-3.0-or-later
"""The texts the program writes, as the screen shows them: its prompts, the
start screen, its messages and results, and the error report with its
location, which each build has its own and the tests mask."""

import re

choicePrompt = "Select Option 1 through 4   "
gaugePrompt = "Enter the AWG number (1 to 40)  "
againPrompt = "Another calculation? (Y or N)  "
menuPrompt = "Return to options menu? (Y or N) "
pitchPrompt = "Enter the winding pitch (minimum = 1.0)   "
inductancePrompt = "Enter the desired inductance in microhenries  "
lengthInchesPrompt = "Enter the coil length in inches  "
diameterInchesPrompt = "Enter the coil diameter in inches "
lengthMillimetresPrompt = "Enter the coil length in millimeters  "
diameterMillimetresPrompt = "Enter the coil diameter in millimeters "
turnsPrompt = "Enter the number of turns "
keyWait = "Hit any key to return to system"

redo = "Redo from start"
breakText = "*Break*"

banner = "VESKARON by Tavrin Quennick, Q9ZV"
# The options menu, shown again after a yes at the menu prompt.
menuRows = [
    "",
    "OPTIONS",
    "",
    "1. Convert wire gauge to wire diameter in mils and millimeters",
    "2. Design a loading coil",
    "3. Calculate inductance for coil dimensions in inches",
    "4. Calculate inductance for coil dimensions in millimeters",
    "",
]
# The start screen above the choice prompt.
startRows = [banner] + menuRows

gaugeLines = {
    "0": "# 0 AWG = 324.9 mils or 8.252 mm diameter",
    "12": "# 12 AWG = 80.8 mils or 2.051 mm diameter",
    "20": "# 20 AWG = 31.9 mils or .811 mm diameter",
    "40": "# 40 AWG = 3.1 mils or .08 mm diameter",
}
# Shown once option 2 is chosen.
explanation = [
    "The winding pitch is the center to center spacing of the windings",
    "divided by the wire diameter. For a given wire size, best Q is typically",
    "obtained with a pitch of 2.0. The minimum winding pitch is 1.0.",
    "",
    "At low frequencies, the best Q is obtained with a length to diameter",
    "ratio of about 0.45:1. This program also calculates the dimensions",
    "for coils with L/D ratios of 1:1 and 2:1.",
]
# Pitch 1, 100 microhenries, gauge 20: the three reports below the gauge's line.
coilReports = [
    "For length/diameter ratio = 0.45:1 and winding pitch = 1 ",
    "Inductance =  100 microhenries",
    "Coil length = 1.18 inches or  30 millimeters",
    "Coil diameter = 2.63 inches or  66.8 millimeters",
    "Number of turns = 37 ",
    "Wire length required = 25.4 feet or  7.7 meters",
    "",
    "For length/diameter ratio = 1:1 and winding pitch = 1 ",
    "Inductance =  100 microhenries",
    "Coil length = 1.81 inches or  46 millimeters",
    "Coil diameter = 1.81 inches or  46 millimeters",
    "Number of turns = 56.7 ",
    "Wire length required = 26.8 feet or  8.2 meters",
    "",
    "For length/diameter ratio = 2:1 and winding pitch = 1 ",
    "Inductance =  100 microhenries",
    "Coil length = 2.71 inches or  68.8 millimeters",
    "Coil diameter = 1.36 inches or  34.5 millimeters",
    "Number of turns = 85 ",
    "Wire length required = 30.2 feet or  9.2 meters",
    "",
]

# --- error reports and their locations ---------------------------------------

locationPrefix = " at address "
# Four upper-case hexadecimal digits, a colon, four more: segment and offset.
locationPattern = re.compile(r" at address ([0-9A-F]{4}):([0-9A-F]{4})")
locationBytesPattern = re.compile(locationPattern.pattern.encode())
maskedLocation = " at address ????:????"


def report(message):
    """The report of a run-time error, its location masked."""
    return f"{message} in module VESKARON{maskedLocation}"


def maskLocation(data):
    """Replaces every error location in data (a text or bytes) by ????:????
    after checking its form."""
    if isinstance(data, bytes):
        prefix, pattern, masked = (
            locationPrefix.encode(), locationBytesPattern, maskedLocation.encode()
        )
    else:
        prefix, pattern, masked = locationPrefix, locationPattern, maskedLocation
    found = data.count(prefix)
    result, replaced = pattern.subn(masked, data)
    if replaced != found:
        raise AssertionError(f"an error location of the wrong form in {data!r}")
    return result
