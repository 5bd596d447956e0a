# SPDX-License-Identifier: GPL-3.0-or-later
"""`cmake --install` of the build tree into a scratch prefix: the tree holds
the program and its manual page and nothing else, and the installed program
runs a redirected session."""

import os
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

installedFiles = {"bin/veskaron", "share/man/man1/veskaron.1"}
gaugeLine = b"# 12 AWG = 80.8 mils or 2.051 mm diameter\r\n"


def requiredDirectory(name):
    value = os.environ.get(name)
    if not value:
        raise RuntimeError(f"{name} must name a directory")
    return Path(value)


class InstallTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.buildDirectory = requiredDirectory("VESKARON_BUILD_DIR")
        cls.sourceDirectory = requiredDirectory("VESKARON_SOURCE_DIR")
        cls.scratch = tempfile.TemporaryDirectory(prefix="veskaron-install-")
        cls.prefix = Path(cls.scratch.name)
        cmake = shutil.which("cmake")
        if cmake is None:
            raise RuntimeError("cmake is not on the PATH")
        environment = {k: v for k, v in os.environ.items() if k != "DESTDIR"}
        cls.install = subprocess.run(
            [cmake, "--install", str(cls.buildDirectory), "--prefix", str(cls.prefix)],
            capture_output=True,
            env=environment,
            timeout=60,
        )

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def test_theTreeHoldsTheProgramAndItsManualPage(self):
        self.assertEqual(self.install.returncode, 0, self.install.stderr.decode(errors="replace"))
        found = {
            str(path.relative_to(self.prefix))
            for path in self.prefix.rglob("*")
            if not path.is_dir()
        }
        self.assertEqual(found, installedFiles)
        self.assertTrue(os.access(self.prefix / "bin/veskaron", os.X_OK), "bin/veskaron runs")
        self.assertEqual(
            (self.prefix / "share/man/man1/veskaron.1").read_bytes(),
            (self.sourceDirectory / "man/veskaron.1").read_bytes(),
        )

    def test_theInstalledProgramRunsARedirectedSession(self):
        self.assertEqual(self.install.returncode, 0, self.install.stderr.decode(errors="replace"))
        environment = {k: v for k, v in os.environ.items() if k != "NO87"}
        run = subprocess.run(
            [str(self.prefix / "bin/veskaron")],
            input=b"1\n12\nn\nn\n",
            capture_output=True,
            env=environment,
            timeout=20,
            start_new_session=True,
        )
        self.assertEqual(run.returncode, 0)
        self.assertIn(gaugeLine, run.stdout)
        self.assertTrue(run.stdout.endswith(b"Return to options menu? (Y or N) n\r\n"), run.stdout)


if __name__ == "__main__":
    unittest.main()
