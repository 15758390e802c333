"""What the tests share: the diagrix under test and a stand-in that counts
its runs."""

import os
import stat
import tempfile
import unittest


def diagrix_under_test() -> str:
    """The executable named by $DIAGRIX; the test is skipped without it."""
    path = os.environ.get("DIAGRIX", "")
    if not path or not os.access(path, os.X_OK):
        raise unittest.SkipTest("DIAGRIX names no diagrix executable")
    return path


class StandIn:
    """A diagrix that appends a line to a log for each run, then runs the
    real one (or prints `help` for --help, when given)."""

    def __init__(self, directory: str, real: str, help_text: str = ""):
        self.log = os.path.join(directory, "runs")
        self.path = os.path.join(directory, "diagrix")
        help_part = ""
        if help_text:
            help_part = 'if [ "$1" = --help ]; then printf "%%s\\n" "%s"; exit 0; fi\n' % help_text
        with open(self.path, "w") as file:
            file.write('#!/bin/sh\n%sprintf "%%s\\n" "$*" >> "%s"\nexec "%s" "$@"\n' % (help_part, self.log, real))
        os.chmod(self.path, os.stat(self.path).st_mode | stat.S_IXUSR)

    def runs(self) -> list:
        """The arguments of each run so far, one string each."""
        try:
            with open(self.log) as file:
                return [line for line in file.read().splitlines() if line != "--help"]
        except FileNotFoundError:
            return []


class ScratchTest(unittest.TestCase):
    """A test with its own scratch directory `self.work`."""

    def setUp(self):
        self._scratch = tempfile.TemporaryDirectory()
        self.work = self._scratch.name

    def tearDown(self):
        self._scratch.cleanup()
