"""scripts/wine-test runs a Windows-side test program once more only when
Wine ended it before it wrote anything: a test that has begun keeps its
verdict, whatever it is."""

import unittest

from stub_tree import StubTree

# Each run of the stand-in for scripts/wine takes the next line of `runs`:
# what the program writes, and its exit status.
WINE = '''n=$(( $(grep -c "^wine " "$STUB_LOG") ))
line=$(sed -n "${n}p" "$RUNS")
printf '%s' "${line% *}"
exit "${line##* }"'''


class WineTest(unittest.TestCase):
    def run_test_program(self, *runs):
        tree = StubTree(self, "wine-test")
        tree.script("wine", WINE)
        (tree.dir / "runs").write_text("".join(f"{output} {status}\n" for output, status in runs))
        result = tree.run("scripts/wine-test", "win_tests.exe", "--gtest_filter=A.B",
                          RUNS=str(tree.dir / "runs"))
        return result, tree.calls()

    def test_only_a_run_that_wrote_nothing_and_failed_is_run_again(self):
        cases = [
            # (what each run writes and its status, the runs made, the verdict)
            ([("", 3), ("[ OK ]", 0)], 2, 0),
            ([("", 3), ("", 3)], 2, 3),
            ([("[ RUN ]", 1), ("[ OK ]", 0)], 1, 1),
            ([("", 0), ("", 3)], 1, 0),
        ]
        for runs, made, verdict in cases:
            with self.subTest(runs=runs):
                result, calls = self.run_test_program(*runs)
                self.assertEqual(calls, ["wine win_tests.exe --gtest_filter=A.B"] * made)
                self.assertEqual(result.returncode, verdict)
                self.assertEqual(result.stdout, "".join(out for out, _ in runs[:made]))
                self.assertEqual("once more" in result.stderr, made == 2)


if __name__ == "__main__":
    unittest.main()
