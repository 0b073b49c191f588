"""The end-to-end tests' probe is run once more only when its last line does
not say that it ran to its end: its own "no" is an answer, and what it
printed reaches the test without that line."""

import contextlib
import io
import subprocess
import sys
import types
import unittest
from pathlib import Path
from unittest import mock

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "e2e"))
import harness  # noqa: E402


class ProbeRuns(unittest.TestCase):
    def run_probe(self, *runs):
        results = [subprocess.CompletedProcess([], code, out.encode(), b"") for out, code in runs]
        session = types.SimpleNamespace(env={})
        notes = io.StringIO()
        with mock.patch.object(harness, "wine_command", lambda exe, *args: [str(exe), *args]), \
                mock.patch.object(harness.subprocess, "run", side_effect=results) as run, \
                contextlib.redirect_stderr(notes):
            answer = harness.Probe(session, Path("probe.exe")).run("find", "x")
        return answer, run.call_count, notes.getvalue().count("before its last line")

    def test_only_a_probe_that_did_not_say_it_ended_is_run_again(self):
        cases = [
            # (what each run prints and its exit code, the answer, the runs
            # made, the runs noted as ended early)
            ([("ended=1\r\n", 1)], (1, ""), 1, 0),
            ([("row=ff00ff\r\nended=0\r\n", 0)], (0, "row=ff00ff\r\n"), 1, 0),
            ([("", 3), ("hwnd=0x1\r\nended=0\r\n", 0)], (0, "hwnd=0x1\r\n"), 2, 1),
            ([("", 0), ("ended=1\r\n", 1)], (1, ""), 2, 1),
            ([("hwnd=0x1\r\n", 5), ("", 5)], (5, ""), 2, 2),
        ]
        for runs, answer, made, noted in cases:
            with self.subTest(runs=runs):
                self.assertEqual(self.run_probe(*runs), (answer, made, noted))


if __name__ == "__main__":
    unittest.main()
