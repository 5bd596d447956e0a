# SPDX-License-Identifier: GPL-3.0-or-later
"""`cmake --install --strip` of the build tree into a scratch prefix: the tree
holds the stripped program, its manual page, copyright file and changelog and
nothing else, and the installed program runs a redirected session."""

import gzip
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

# The helpers every level shares; CTest puts them on the path, this line
# does so for a run by hand from this folder.
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "common"))

from veskaron_testing.program import programEnvironment  # noqa: E402
from veskaron_testing.texts import gaugeLines, menuPrompt  # noqa: E402

installedFiles = {
    "bin/veskaron",
    "share/man/man1/veskaron.1.gz",
    "share/doc/veskaron/copyright",
    "share/doc/veskaron/changelog.gz",
}
gaugeLine = gaugeLines["12"].encode() + b"\r\n"
normalEnd = (menuPrompt + "n").encode() + b"\r\n"


def elfSectionNames(path):
    """The names of an ELF file's sections, from its section header table."""
    data = path.read_bytes()
    if data[:4] != b"\x7fELF":
        raise ValueError(f"{path} is not an ELF file")
    wide = data[4] == 2
    order = "<" if data[5] == 1 else ">"
    if wide:
        tableOffset, = struct.unpack_from(order + "Q", data, 0x28)
        entrySize, count, namesIndex = struct.unpack_from(order + "3H", data, 0x3A)
        fieldsAt, fields = 0x18, order + "2Q"
    else:
        tableOffset, = struct.unpack_from(order + "I", data, 0x20)
        entrySize, count, namesIndex = struct.unpack_from(order + "3H", data, 0x2E)
        fieldsAt, fields = 0x10, order + "2I"

    def header(index):
        at = tableOffset + index * entrySize
        nameOffset, = struct.unpack_from(order + "I", data, at)
        offset, size = struct.unpack_from(fields, data, at + fieldsAt)
        return nameOffset, offset, size

    _, namesStart, _ = header(namesIndex)
    names = set()
    for index in range(count):
        nameOffset = header(index)[0]
        start = namesStart + nameOffset
        names.add(data[start:data.index(b"\0", start)].decode())
    return names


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
            [cmake, "--install", str(cls.buildDirectory), "--strip", "--prefix", str(cls.prefix)],
            capture_output=True,
            env=environment,
            timeout=60,
        )

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def test_theTreeHoldsTheProgramAndItsDocuments(self):
        self.assertEqual(self.install.returncode, 0, self.install.stderr.decode(errors="replace"))
        found = {
            str(path.relative_to(self.prefix))
            for path in self.prefix.rglob("*")
            if not path.is_dir()
        }
        self.assertEqual(found, installedFiles)
        self.assertTrue(os.access(self.prefix / "bin/veskaron", os.X_OK), "bin/veskaron runs")
        self.assertEqual(
            gzip.decompress((self.prefix / "share/man/man1/veskaron.1.gz").read_bytes()),
            (self.sourceDirectory / "man/veskaron.1").read_bytes(),
        )
        self.assertEqual(
            (self.prefix / "share/doc/veskaron/copyright").read_bytes(),
            (self.sourceDirectory / "packaging/copyright").read_bytes(),
        )

    def test_theDocumentsAreGzippedWithoutNameOrTimeStamp(self):
        self.assertEqual(self.install.returncode, 0, self.install.stderr.decode(errors="replace"))
        for name in ("share/man/man1/veskaron.1.gz", "share/doc/veskaron/changelog.gz"):
            with self.subTest(name=name):
                header = (self.prefix / name).read_bytes()[:10]
                self.assertEqual(header[:3], b"\x1f\x8b\x08")
                self.assertEqual(header[3], 0, "no name or other optional field")
                self.assertEqual(header[4:8], b"\0\0\0\0", "no time stamp")
                self.assertEqual(header[8], 2, "the highest compression")

    def test_theChangelogHeadsWithThisVersionAndASignedEntry(self):
        self.assertEqual(self.install.returncode, 0, self.install.stderr.decode(errors="replace"))
        changelog = gzip.decompress(
            (self.prefix / "share/doc/veskaron/changelog.gz").read_bytes()
        ).decode()
        version = re.search(
            r"project\(veskaron VERSION (\S+)",
            (self.sourceDirectory / "CMakeLists.txt").read_text(),
        ).group(1)
        self.assertTrue(changelog.startswith(f"veskaron ({version}) "), changelog)
        self.assertRegex(
            changelog, r"\n -- [^<>\n]+ <[^<>@\s]+@[^<>@\s]+>  \w{3}, \d\d \w{3} \d{4} "
        )
        self.assertNotIn("@VESKARON", changelog)

    def test_theInstalledProgramIsStripped(self):
        self.assertEqual(self.install.returncode, 0, self.install.stderr.decode(errors="replace"))
        sections = elfSectionNames(self.prefix / "bin/veskaron")
        self.assertIn(".text", sections)
        self.assertNotIn(".symtab", sections)
        self.assertEqual({name for name in sections if name.startswith(".debug")}, set())

    def test_theInstalledProgramRunsARedirectedSession(self):
        self.assertEqual(self.install.returncode, 0, self.install.stderr.decode(errors="replace"))
        run = subprocess.run(
            [str(self.prefix / "bin/veskaron")],
            input=b"1\n12\nn\nn\n",
            capture_output=True,
            env=programEnvironment(),
            timeout=20,
            start_new_session=True,
        )
        self.assertEqual(run.returncode, 0)
        self.assertIn(gaugeLine, run.stdout)
        self.assertTrue(run.stdout.endswith(normalEnd), run.stdout)


if __name__ == "__main__":
    unittest.main()
