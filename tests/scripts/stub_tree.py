"""A temporary copy of some of the checkout's scripts, beside stand-ins for
the others and for the commands they run, each of which logs its arguments:
a way to run a script's own logic against a machine of the test's making."""

import os
import shutil
import subprocess
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]


class StubTree:
    def __init__(self, test, *scripts):
        self.dir = Path(test.enterContext(tempfile.TemporaryDirectory(prefix="stub-tree-")))
        (self.dir / "scripts").mkdir()
        (self.dir / "bin").mkdir()
        for name in scripts:
            shutil.copy(ROOT / "scripts" / name, self.dir / "scripts" / name)
        self.log = self.dir / "calls.log"
        self.log.touch()

    def _stub(self, path, body):
        path.write_text('#!/usr/bin/env bash\n'
                        'echo "$(basename "$0") $*" >> "$STUB_LOG"\n'
                        f'{body}\n')
        path.chmod(0o755)

    def script(self, name, body="exit 0"):
        """A stand-in for scripts/NAME."""
        self._stub(self.dir / "scripts" / name, body)

    def command(self, name, body="exit 0"):
        """A stand-in for the command NAME, found first on the PATH."""
        self._stub(self.dir / "bin" / name, body)

    def run(self, *command, **env):
        # The tree's own cache folder: nothing a script remembers there
        # reaches the machine's.
        environment = dict(os.environ, STUB_LOG=str(self.log),
                           XDG_CACHE_HOME=str(self.dir / "cache"),
                           PATH=f"{self.dir / 'bin'}:{os.environ['PATH']}", **env)
        environment.pop("DISPLAY", None)
        return subprocess.run(command, cwd=self.dir, env=environment, stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, timeout=300)

    def calls(self):
        return self.log.read_text().splitlines()


def installed(tree):
    """Makes the tree's machine one with every package and the Chinese
    locale installed, on which neither apt nor sudo may be called."""
    tree.command("dpkg-query", "printf 'install ok installed'")
    tree.command("locale", "echo zh_CN.utf8")
    for name in ("apt-get", "sudo", "dpkg"):
        tree.command(name, "exit 1")
