"""scripts/setup makes the Wine 10 chroot unless told not to, and scripts/run,
which runs the program under this machine's Wine, does not ask for it."""

import unittest

from stub_tree import StubTree, installed


class Setup(unittest.TestCase):
    def test_the_wine10_chroot_is_made_unless_setup_is_told_not_to(self):
        for arguments, made in [((), True), (("--no-wine10",), False)]:
            with self.subTest(arguments=arguments):
                tree = StubTree(self, "setup")
                installed(tree)
                tree.script("runs-32-bit")
                tree.script("wine10")
                result = tree.run("scripts/setup", *arguments)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual("wine10 setup" in tree.calls(), made)

    def test_run_makes_no_wine10_chroot(self):
        tree = StubTree(self, "run", "setup")
        installed(tree)
        for name in ("build", "runs-32-bit", "wine10"):
            tree.script(name)
        tree.command("python3")
        result = tree.run("scripts/run")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual([c for c in tree.calls() if c.startswith("wine10")], [])
        self.assertIn("python3 scripts/pictures.py --dpi 96", tree.calls(), "the program ran")


if __name__ == "__main__":
    unittest.main()
