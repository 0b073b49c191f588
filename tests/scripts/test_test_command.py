"""scripts/test runs every layer it can, side by side where they share
nothing, and says how long each took: a Wine 10 chroot that cannot be made
fails the Wine 10 layers, with the reason, and no other layer; a layer that
fails fails alone; named layers or one test file run alone."""

import re
import unittest

from stub_tree import StubTree, installed

WINE10_SETUP_FAILS = '''case "$1" in
  setup) echo "setup: making the Wine 10 chroot at /var/cache/veltrani-wine10 (a few minutes)"
         echo "E: Failed getting release file http://mirror.invalid/debian/dists/trixie/Release"
         exit 1 ;;
esac'''
WINE10_READY = '''case "$1" in
  run) shift
       if [ "$1" = wine ]; then echo "wine-10.0 (Debian 10.0~repack-6)"; exit 0; fi
       exec "$@" ;;
esac'''
# Two test files of each kind, as the end-to-end folder holds them.
TEST_FILES = ["test_a.py", "test_b.py", "monitors_a.py", "monitors_b.py"]
TIME = r"\d+m[0-5]\ds"


def summary(output):
    """The summary's verdict and wall time for each layer, by name."""
    lines = output.split("== summary\n", 1)[1].splitlines()
    return {name: (verdict, time) for name, verdict, time in
            (re.match(rf"(.*\S) +(pass|FAIL) +({TIME})$", line).groups()
             for line in lines if re.search(rf" (pass|FAIL) +{TIME}$", line))}


def verdicts(output):
    return {name: verdict for name, (verdict, _) in summary(output).items()}


def unittest_calls(tree):
    return [call for call in tree.calls() if call.startswith("python3 -m unittest discover -s tests/e2e")]


class TestCommand(unittest.TestCase):
    def tree(self, wine10=WINE10_READY, python3="exit 0", build="exit 0"):
        """scripts/test and scripts/setup as they are, on a machine whose
        packages are all installed, before a Wine 10 chroot that behaves as
        `wine10` says; every test layer passes unless `python3` or `build`
        says otherwise."""
        tree = StubTree(self, "test", "jobs.sh", "setup")
        installed(tree)
        for name in ("fuzz", "runs-32-bit"):
            tree.script(name)
        tree.script("build", build)
        tree.script("wine10", wine10)
        tree.command("ctest")
        tree.command("python3", python3)
        tree.command("wine", 'echo "wine-8.0 (Debian 8.0~repack-4)"')
        (tree.dir / "tests" / "e2e").mkdir(parents=True)
        for name in TEST_FILES:
            (tree.dir / "tests" / "e2e" / name).touch()
        return tree

    def test_a_wine10_chroot_that_cannot_be_made_fails_its_layers_only_and_says_why(self):
        tree = self.tree(WINE10_SETUP_FAILS)
        result = tree.run("scripts/test")
        self.assertNotEqual(result.returncode, 0)
        seen = verdicts(result.stdout)
        failed = sorted(name for name, verdict in seen.items() if verdict == "FAIL")
        # Under Wine 10 the shipped build's Windows-side, end-to-end, several
        # monitors and soak layers; under Wine 8 those of both builds, but
        # several monitors for the first build only.
        self.assertEqual(len(failed), 4, seen)
        self.assertTrue(all("(wine 10" in name for name in failed), failed)
        self.assertEqual(sum("(wine 8.0" in name for name in seen), 7, seen)
        self.assertIn("note: the Wine 10 chroot could not be made (scripts/wine10 setup): "
                      "E: Failed getting release file", result.stdout)
        calls = tree.calls()
        self.assertEqual([c for c in calls if c.startswith("wine10")], ["wine10 setup"])

    def test_with_the_wine10_chroot_every_layer_runs_each_file_once(self):
        tree = self.tree()
        result = tree.run("scripts/test")
        self.assertEqual(result.returncode, 0, result.stdout)
        seen = verdicts(result.stdout)
        self.assertEqual(set(seen.values()), {"pass"})
        self.assertEqual(sum("(wine 10.0" in name for name in seen), 4, seen)
        # Each end-to-end file under each Wine and build (two and one), each
        # several-monitors file under each Wine.
        runs = unittest_calls(tree)
        for name in TEST_FILES:
            self.assertEqual(sum(f" -p {name} " in call for call in runs),
                             3 if name.startswith("test_") else 2, runs)
        self.assertIn("build clang-win32", tree.calls())

    def test_the_summary_gives_each_layers_wall_time_and_the_whole_runs(self):
        # One runner of the soak of the 64-bit build takes a second or more.
        tree = self.tree(python3='[[ "$*" != *"--build build/win64"* ]] || sleep 1')
        result = tree.run("scripts/test")
        self.assertEqual(result.returncode, 0, result.stdout)
        times = {name: time for name, (_, time) in summary(result.stdout).items()}
        soak = [name for name in times if name.startswith("tray soak") and "x86_64" in name]
        self.assertEqual(len(soak), 1, times)
        self.assertNotEqual(times[soak[0]], "0m00s")
        self.assertRegex(result.stdout, rf"\nwall time: {TIME} \(load average at the end: ")
        self.assertRegex(result.stdout, r"\nlayers: 15 passed, 0 failed\n")

    def test_layers_run_side_by_side_and_fail_alone(self):
        # The soaks of the two builds meet: each waits until the other has
        # started, which only runners that run side by side can do. The
        # 64-bit one then fails.
        meet = '''if [[ "$*" == *bench/soak.py* ]]; then
  args="$*"; build=${args##*--build build/}; build=${build%% *}
  touch "$STUB_LOG.$build"
  other=win32; [ "$build" = win64 ] || other=win64
  until [ -e "$STUB_LOG.$other" ]; do sleep 0.1; done
  [ "$build" = win32 ]
fi'''
        tree = self.tree(python3=meet)
        result = tree.run("scripts/test")
        self.assertNotEqual(result.returncode, 0)
        seen = verdicts(result.stdout)
        failed = [name for name, verdict in seen.items() if verdict == "FAIL"]
        self.assertEqual(len(failed), 1, seen)
        self.assertIn("tray soak", failed[0])
        self.assertIn("x86_64", failed[0])
        self.assertRegex(result.stdout, r"\nlayers: 14 passed, 1 failed\n")
        self.assertIn("\nagain: scripts/test soak-wine8-win64\n", result.stdout)

    def test_a_failing_test_file_fails_its_layer_and_no_other(self):
        tree = self.tree(python3='[[ "$*" != *" -p test_b.py "* || $WATERMARK_BUILD != build/win64 ]]')
        result = tree.run("scripts/test")
        self.assertNotEqual(result.returncode, 0)
        seen = verdicts(result.stdout)
        failed = [name for name, verdict in seen.items() if verdict == "FAIL"]
        self.assertEqual(failed, ["end-to-end tests (wine 8.0 + xvfb, x86_64 build: build/win64)"])
        # The other file of that layer ran all the same.
        self.assertEqual(sum(" -p test_a.py " in call for call in unittest_calls(tree)), 3)

    def test_a_build_that_fails_fails_the_layers_that_need_it(self):
        tree = self.tree(build='[ "$1" != win64 ]')
        result = tree.run("scripts/test")
        self.assertNotEqual(result.returncode, 0)
        seen = verdicts(result.stdout)
        failed = sorted(name for name, verdict in seen.items() if verdict == "FAIL")
        # The 64-bit build's own layers, and the end-to-end layers, which
        # check both builds' binaries.
        self.assertTrue(all("x86_64" in name or name.startswith("end-to-end") for name in failed),
                        failed)
        self.assertEqual(len(failed), 5, seen)
        self.assertIn("not run: build-win64 failed", result.stdout)
        self.assertEqual(seen["host unit tests"], "pass")

    def test_the_wine_runners_start_longest_first_by_the_last_run(self):
        tree = self.tree()
        tree.run("scripts/test", "--jobs", "1", "e2e-wine8-win64")
        first = unittest_calls(tree)
        self.assertEqual([" -p test_a.py " in call for call in first], [True, False])
        # The machine remembers that test_b took longer.
        durations = tree.dir / "cache" / "veltrani" / "test-durations"
        self.assertIn("e2e-wine8-win64.test_a ", durations.read_text())
        durations.write_text("e2e-wine8-win64.test_a 5\ne2e-wine8-win64.test_b 300\n")
        tree.log.write_text("")
        result = tree.run("scripts/test", "--jobs", "1", "e2e-wine8-win64")
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertEqual([" -p test_b.py " in call for call in unittest_calls(tree)], [True, False])

    def test_a_machine_that_ran_no_tests_starts_from_the_checkouts_durations(self):
        tree = self.tree()
        (tree.dir / "scripts" / "test-durations").write_text(
            "e2e-wine8-win64.test_a 5\ne2e-wine8-win64.test_b 300\n")
        tree.run("scripts/test", "--jobs", "1", "e2e-wine8-win64")
        self.assertEqual([" -p test_b.py " in call for call in unittest_calls(tree)], [True, False])
        # Once the machine has its own durations, they decide.
        durations = tree.dir / "cache" / "veltrani" / "test-durations"
        durations.write_text("e2e-wine8-win64.test_a 300\ne2e-wine8-win64.test_b 5\n")
        tree.log.write_text("")
        tree.run("scripts/test", "--jobs", "1", "e2e-wine8-win64")
        self.assertEqual([" -p test_a.py " in call for call in unittest_calls(tree)], [True, False])

    def test_the_longest_runner_starts_first_whichever_wines_prefix_is_ready_first(self):
        # Wine 8's prefix takes longer to make than Wine 10's.
        tree = self.tree(python3='case "$*" in\n'
                         '  *prefix.py*) [[ $WATERMARK_WINEPREFIX == */wine8/* ]] && sleep 2 ;;\n'
                         '  *unittest*) echo "runner $(basename "$WATERMARK_WINEPREFIX")" >> "$STUB_LOG" ;;\n'
                         'esac\nexit 0')
        durations = tree.dir / "cache" / "veltrani" / "test-durations"
        durations.parent.mkdir(parents=True)
        longest = "e2e-wine8-win64.test_b"
        runners = [f"e2e-{layer}.{test}" for layer in ("wine8-win32", "wine8-win64", "wine10-win32")
                   for test in ("test_a", "test_b")]
        durations.write_text("".join(f"{r} {300 if r == longest else 10}\n" for r in runners))
        result = tree.run("scripts/test", "--jobs", "1", "e2e")
        self.assertEqual(result.returncode, 0, result.stdout)
        started = [call.split()[1] for call in tree.calls() if call.startswith("runner ")]
        self.assertEqual(started[0], longest, started)

    def test_named_layers_run_alone_and_build_what_they_need(self):
        for names, layers, builds in [
                (["unit"], ["host unit tests"], ["build host"]),
                (["e2e-wine10"], ["end-to-end tests (wine 10.0 + xvfb, i686 build: build/win32)"],
                 ["build win32", "build win64"]),
                (["release", "soak-wine8-win64"],
                 ["reproducible release (two clean builds of HEAD)",
                  "tray soak, 3 cycles a screen (wine 8.0 + xvfb and xorg dummy, "
                  "x86_64 build: build/win64)"], ["build win64"])]:
            with self.subTest(names=names):
                tree = self.tree()
                result = tree.run("scripts/test", *names)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                self.assertEqual(list(verdicts(result.stdout)), layers)
                self.assertEqual(sorted(c for c in tree.calls() if c.startswith("build ")), builds)
                wine10_used = any(c.startswith("wine10") for c in tree.calls())
                self.assertEqual(wine10_used, "wine10" in " ".join(names))

    def test_one_test_file_under_one_wine(self):
        for names, layer, via_wine10 in [
                ([], "end-to-end tests (wine 8.0 + xvfb, i686 build: build/win32)", False),
                (["wine10"], "end-to-end tests (wine 10.0 + xvfb, i686 build: build/win32)", True),
                (["e2e-wine8-win64"], "end-to-end tests (wine 8.0 + xvfb, x86_64 build: build/win64)",
                 False)]:
            with self.subTest(names=names):
                tree = self.tree()
                result = tree.run("scripts/test", *names, "tests/e2e/test_b.py")
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                self.assertEqual(list(verdicts(result.stdout)), [layer])
                self.assertEqual(len(unittest_calls(tree)), 1, tree.calls())
                self.assertIn(" -p test_b.py ", unittest_calls(tree)[0])
                self.assertEqual(any(c.startswith("wine10 run env") for c in tree.calls()),
                                 via_wine10)

    def test_a_name_that_names_no_layer_is_refused(self):
        tree = self.tree()
        for arguments in (["nothing"], ["tests/e2e/test_none.py"], ["unit", "tests/e2e/test_a.py"]):
            with self.subTest(arguments=arguments):
                result = tree.run("scripts/test", *arguments)
                self.assertEqual(result.returncode, 2, result.stdout)
                self.assertIn("scripts/test", result.stderr)


if __name__ == "__main__":
    unittest.main()
