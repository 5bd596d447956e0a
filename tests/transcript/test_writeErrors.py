# SPDX-License-Identifier: GPL-3.0-or-later
"""A standard output that the system refuses to write: a full device, a
full file system, a file-size limit with SIGXFSZ ignored, a descriptor open
for reading only. The run ends at the first refused write with one line on
standard error that names the error and exit status 1, never with a
dialogue silently lost and status 0; what was written before is the start
of the dialogue."""

import os
import resource
import shutil
import signal
import subprocess
import tempfile
import unittest

import transcript  # noqa: F401  (the shared helpers on the path)
from veskaron_testing.program import binaryPath, onWindows, programEnvironment, timeoutSeconds

# Gauge 12 answered again and again, then no and no: some 30 KiB of dialogue.
manyGauges = b"1\r" + b"12\ry\r" * 400 + b"12\rn\rn\r"


def runWith(stdin, stdout, prepare=None, command=None):
    """Runs the program with the given streams; returns the exit status (or
    minus the ending signal) and what it wrote on standard error."""
    done = subprocess.run(
        command or [binaryPath()],
        stdin=stdin,
        stdout=stdout,
        stderr=subprocess.PIPE,
        env=programEnvironment(),
        timeout=timeoutSeconds,
        start_new_session=True,
        preexec_fn=prepare,
    )
    return done.returncode, done.stderr


def fullDialogue(answers):
    """What the program writes for these answers to an output that takes
    everything."""
    done = subprocess.run(
        [binaryPath()], input=answers, capture_output=True, env=programEnvironment(),
        timeout=timeoutSeconds, start_new_session=True,
    )
    return done.stdout


def writeError(text):
    return f"veskaron: write error: {text}\n".encode()


# The devices, limits and descriptors of these cases are POSIX's; on Windows a
# broken output is its own case (test_closedPipe).
@unittest.skipIf(onWindows, "POSIX devices and limits")
class WriteErrorTest(unittest.TestCase):
    def setUp(self):
        directory = tempfile.mkdtemp(prefix="veskaron-write-")
        self.addCleanup(shutil.rmtree, directory, True)
        self.directory = directory

    def answers(self, data):
        path = os.path.join(self.directory, "answers")
        with open(path, "wb") as file:
            file.write(data)
        return open(path, "rb")

    def test_fullDevice(self):
        # veskaron < answers > /dev/full
        with self.answers(manyGauges) as answers, open("/dev/full", "wb") as full:
            status, errors = runWith(answers, full)
        self.assertEqual((status, errors), (1, writeError("No space left on device")))

    def test_endlessInputToAFullDevice(self):
        # veskaron < /dev/zero > /dev/full: it does not compute for ever
        # into the dead output.
        with open("/dev/zero", "rb") as zeros, open("/dev/full", "wb") as full:
            status, errors = runWith(zeros, full)
        self.assertEqual((status, errors), (1, writeError("No space left on device")))

    def test_descriptorOpenForReading(self):
        # veskaron < answers 1< file
        path = os.path.join(self.directory, "file")
        open(path, "wb").close()
        with self.answers(manyGauges) as answers, open(path, "rb") as readOnly:
            status, errors = runWith(answers, readOnly)
        self.assertEqual((status, errors), (1, writeError("Bad file descriptor")))

    def test_fileSizeLimitWithItsSignalIgnored(self):
        # (trap '' XFSZ; ulimit -f 1; veskaron < answers > file): the file
        # holds the first 1024 bytes of the dialogue.
        def prepare():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (1024, 1024))

        path = os.path.join(self.directory, "dialogue")
        with self.answers(manyGauges) as answers, open(path, "wb") as file:
            status, errors = runWith(answers, file, prepare)
        self.assertEqual((status, errors), (1, writeError("File too large")))
        with open(path, "rb") as file:
            self.assertEqual(file.read(), fullDialogue(manyGauges)[:1024])

    def test_fullFileSystem(self):
        # A file system of 8 KiB, mounted in a mount namespace of its own.
        if shutil.which("unshare") is None:
            self.skipTest("unshare is not installed")
        mountPoint = os.path.join(self.directory, "small")
        os.mkdir(mountPoint)
        script = (
            'mount -t tmpfs -o size=8k tmpfs "$1" || exit 99\n'
            '"$2" > "$1/dialogue"; status=$?\n'
            'cat "$1/dialogue" > "$3"\n'
            "exit $status\n"
        )
        copy = os.path.join(self.directory, "copy")
        command = ["unshare", "--mount", "sh", "-c", script, "sh", mountPoint, binaryPath(), copy]
        with self.answers(manyGauges) as answers:
            status, errors = runWith(answers, None, command=command)
        if status == 99:
            self.skipTest("no file system can be mounted here: " + errors.decode(errors="replace"))
        self.assertEqual((status, errors), (1, writeError("No space left on device")))
        with open(copy, "rb") as file:
            written = file.read()
        self.assertGreater(len(written), 0)
        self.assertEqual(written, fullDialogue(manyGauges)[: len(written)])


if __name__ == "__main__":
    unittest.main()
