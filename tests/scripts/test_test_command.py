"""scripts/test runs every layer it can: a Wine 10 chroot that cannot be made
fails the Wine 10 layers, with the reason, and no other layer."""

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


def summary(output):
    """The summary's verdict for each layer, by name."""
    lines = output.split("== summary\n", 1)[1].splitlines()
    return dict(re.match(r"(.*\S) +(pass|FAIL)$", line).groups()
                for line in lines if re.search(r" (pass|FAIL)$", line))


class TestCommand(unittest.TestCase):
    def tree(self, wine10):
        """scripts/test and scripts/setup as they are, on a machine whose
        packages are all installed, before a Wine 10 chroot that behaves as
        `wine10` says; every test layer passes."""
        tree = StubTree(self, "test", "setup")
        installed(tree)
        for name in ("build", "fuzz", "runs-32-bit"):
            tree.script(name)
        tree.script("wine10", wine10)
        for name in ("ctest", "python3"):
            tree.command(name)
        tree.command("wine", 'echo "wine-8.0 (Debian 8.0~repack-4)"')
        return tree

    def test_a_wine10_chroot_that_cannot_be_made_fails_its_layers_only_and_says_why(self):
        tree = self.tree(WINE10_SETUP_FAILS)
        result = tree.run("scripts/test")
        self.assertNotEqual(result.returncode, 0)
        verdicts = summary(result.stdout)
        failed = sorted(name for name, verdict in verdicts.items() if verdict == "FAIL")
        # Under Wine 10 the shipped build's Windows-side, end-to-end, several
        # monitors and soak layers; under Wine 8 those of both builds, but
        # several monitors for the first build only.
        self.assertEqual(len(failed), 4, verdicts)
        self.assertTrue(all("(wine 10" in name for name in failed), failed)
        self.assertEqual(sum("(wine 8.0" in name for name in verdicts), 7, verdicts)
        self.assertIn("note: the Wine 10 chroot could not be made (scripts/wine10 setup): "
                      "E: Failed getting release file", result.stdout)
        calls = tree.calls()
        self.assertEqual([c for c in calls if c.startswith("wine10")], ["wine10 setup"])

    def test_with_the_wine10_chroot_every_layer_runs(self):
        tree = self.tree(WINE10_READY)
        result = tree.run("scripts/test")
        self.assertEqual(result.returncode, 0, result.stdout)
        verdicts = summary(result.stdout)
        self.assertEqual(set(verdicts.values()), {"pass"})
        self.assertEqual(sum("(wine 10.0" in name for name in verdicts), 4, verdicts)


if __name__ == "__main__":
    unittest.main()
