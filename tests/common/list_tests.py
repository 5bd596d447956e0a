#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints the id of every test case in the test_*.py files of a folder, one
a line (module.Class.test_name), for CTest to run each case on its own.

    list_tests.py FOLDER
"""

import sys
import unittest


def caseIds(suite):
    for test in suite:
        if isinstance(test, unittest.TestSuite):
            yield from caseIds(test)
        else:
            yield test.id()


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    loader = unittest.TestLoader()
    suite = loader.discover(folder, pattern="test_*.py", top_level_dir=folder)
    # A module that cannot be imported would show as a case of unittest's own.
    if loader.errors:
        sys.exit("\n".join(loader.errors))
    ids = list(caseIds(suite))
    print("\n".join(ids))


if __name__ == "__main__":
    main()
