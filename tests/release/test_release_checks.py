"""The release test's own checks: the comparison of two builds decides by
bytes, the zip's promised form is checked, and the two builds' clocks are a
calendar day apart at every hour."""

import calendar
import datetime
import io
import sys
import tempfile
import unittest
import zipfile
import zoneinfo
from pathlib import Path

from byte_diff import describe
from rebuild_twice import BUILDS, compare, zip_form_problems

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "cmake"))
from write_zip import write_zip  # noqa: E402

SUMS = b"0123abcd  Veltrani-3.0-i686.zip\n4567ef01  Veltrani.exe\n"
COMMIT_DATE = (2026, 12, 9, 15, 20, 0)
COMMIT_TIME = calendar.timegm(COMMIT_DATE)


class Comparison(unittest.TestCase):
    def test_files_that_differ_in_their_bytes_alone_differ(self):
        for case, other in [("one more newline at the end", SUMS + b"\n"),
                            ("without its trailing newline", SUMS[:-1]),
                            ("line endings", SUMS.replace(b"\n", b"\r\n"))]:
            with self.subTest(case=case):
                self.assertTrue(describe(SUMS, other), "no difference told")
                (same, what), = compare({"SHA256SUMS": SUMS}, {"SHA256SUMS": other})
                self.assertFalse(same, what)

    def test_a_difference_of_lines_is_told_by_its_lines(self):
        other = SUMS.replace(b"4567ef01", b"4567ef02")
        self.assertEqual(describe(SUMS, other),
                         ["line 2: '4567ef01  Veltrani.exe' / '4567ef02  Veltrani.exe'"])

    def test_the_same_bytes_are_the_same(self):
        self.assertEqual(describe(SUMS, bytes(SUMS)), [])
        (same, what), = compare({"SHA256SUMS": SUMS}, {"SHA256SUMS": bytes(SUMS)})
        self.assertTrue(same, what)


def zip_of(entries):
    """A zip of (ZipInfo, data) entries, in the order given."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as archive:
        for entry, data in entries:
            archive.writestr(entry, data, zipfile.ZIP_DEFLATED)
    return buffer.getvalue()


def entry(name, when=COMMIT_DATE, system=3, mode=0o100644, extra=b""):
    info = zipfile.ZipInfo(name, when)
    info.create_system = system
    info.external_attr = mode << 16
    info.extra = extra
    return info


# A Unix time stamp field (0x5455) as zip tools add it: 1 flag byte, 1 time.
TIME_FIELD = b"\x55\x54\x05\x00\x01" + COMMIT_TIME.to_bytes(4, "little")


class ZipForm(unittest.TestCase):
    def test_the_zip_the_package_writes_has_its_promised_form(self):
        folder = Path(self.enterContext(tempfile.TemporaryDirectory()))
        files = []
        for name in ("README.md", "Veltrani.exe", "LICENSE"):
            (folder / name).write_bytes(name.encode())
            files.append(folder / name)
        write_zip(folder / "release.zip", COMMIT_TIME, files)
        self.assertEqual(zip_form_problems((folder / "release.zip").read_bytes(), COMMIT_TIME), [])

    def test_each_break_of_the_form_is_found(self):
        good = [entry("LICENSE"), entry("README.md"), entry("Veltrani.exe")]
        cases = [
            ("out of name order", [good[2], good[0], good[1]], "name order"),
            ("dated to the build", [entry("LICENSE", when=(2026, 12, 13, 10, 0, 0))], "dated"),
            ("executable", [entry("LICENSE", mode=0o100755)], "rw-r--r--"),
            ("made on another system", [entry("LICENSE", system=0)], "rw-r--r--"),
            ("with a time field", [entry("LICENSE", extra=TIME_FIELD)], "extra fields"),
        ]
        self.assertEqual(zip_form_problems(zip_of((e, b"x") for e in good), COMMIT_TIME), [])
        for case, entries, problem in cases:
            with self.subTest(case=case):
                problems = zip_form_problems(zip_of((e, b"x") for e in entries), COMMIT_TIME)
                self.assertTrue(any(problem in p for p in problems), problems)

    def test_a_commit_before_1980_dates_the_entries_1980(self):
        data = zip_of([(entry("LICENSE", when=(1980, 1, 1, 0, 0, 0)), b"x")])
        self.assertEqual(zip_form_problems(data, 0), [])


class BuildClocks(unittest.TestCase):
    def test_the_two_builds_have_other_dates_at_every_hour(self):
        zones = [zoneinfo.ZoneInfo(overrides["TZ"]) for _, _, overrides, _ in BUILDS]
        start = datetime.datetime(2026, 12, 13, tzinfo=datetime.timezone.utc)
        for half_hours in range(2 * 48):
            moment = start + datetime.timedelta(minutes=30 * half_hours)
            first, second = (moment.astimezone(zone).date() for zone in zones)
            self.assertNotEqual(first, second, f"the same date at {moment:%H:%M} UTC")


if __name__ == "__main__":
    unittest.main()
