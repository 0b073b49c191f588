"""docs/PERFORMANCE.md gives its measured figures in the blocks that the
benchmark writes (bench/page.py) and nowhere else, so that a run of the
benchmark leaves no figure in the prose that its tables contradict."""

import re
import unittest
from pathlib import Path

PAGE = Path(__file__).resolve().parents[2] / "docs" / "PERFORMANCE.md"
GENERATED = re.compile(r"<!-- bench:([\w-]+) -->.*?<!-- /bench:\1 -->", re.S)
# Figures of the kind the benchmark measures: exact byte counts, sizes in
# KB with decimals, ratios to the reference.
FIGURE = re.compile(r"\d{1,3}(?:,\d{3})+ bytes|\d+\.\d+ KB|\d+\.\d+(?:-\d+\.\d+)?x\b")


NUMBER = re.compile(r"\d[\d,]*(?:\.\d+)?")


def figures_in_prose(page):
    """The figures of the page's prose whose numbers its generated blocks do
    not show."""
    generated = set(NUMBER.findall(" ".join(b.group(0) for b in GENERATED.finditer(page))))
    prose = GENERATED.sub("", page)
    return [figure for figure in FIGURE.findall(prose)
            if not set(NUMBER.findall(figure)) <= generated]


class PerformancePage(unittest.TestCase):
    def test_the_prose_gives_no_figure_that_the_generated_blocks_do_not(self):
        self.assertEqual(figures_in_prose(PAGE.read_text()), [])

    def test_a_figure_written_into_the_prose_is_found(self):
        page = ("<!-- bench:executables -->\n| Veltrani.exe | 248,832 |\n"
                "<!-- /bench:executables -->\n")
        for prose, figure in [("It is 247,296 bytes.", "247,296 bytes"),
                              ("The icon is 170.8 KB.", "170.8 KB"),
                              ("Start-up is 1.08-1.22x the reference's.", "1.08-1.22x")]:
            with self.subTest(prose=prose):
                self.assertEqual(figures_in_prose(page + prose), [figure])
        self.assertEqual(figures_in_prose(page + "Under 400 KB, 248,832 bytes now."), [])


if __name__ == "__main__":
    unittest.main()
