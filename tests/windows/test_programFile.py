# SPDX-License-Identifier: GPL-3.0-or-later
"""The Windows program as a file: a console program that needs no DLL beside
the system's own, so that it runs from wherever it is copied to."""

import os
import re
import subprocess
import unittest
from pathlib import Path

systemLibraries = {"kernel32.dll", "msvcrt.dll"}


class ProgramFileTest(unittest.TestCase):
    def headers(self):
        program = Path(os.environ["VESKARON_BUILD_DIR"]) / "veskaron.exe"
        done = subprocess.run(
            [os.environ["VESKARON_OBJDUMP"], "-p", str(program)],
            capture_output=True,
            text=True,
            check=True,
        )
        return done.stdout

    def test_importsOnlySystemLibraries(self):
        imported = {name.lower() for name in re.findall(r"DLL Name: (\S+)", self.headers())}
        self.assertTrue(imported, "no imports found")
        self.assertEqual(imported - systemLibraries, set(), "libraries beside the system's")

    def test_isAConsoleProgram(self):
        # A double-click opens a console window for it.
        self.assertRegex(self.headers(), r"Subsystem\s+00000003\s+\(Windows CUI\)")


if __name__ == "__main__":
    unittest.main()
