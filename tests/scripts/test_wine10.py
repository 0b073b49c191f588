"""scripts/wine10's own steps, driven against a chroot of the test's making:
an interrupted provisioning is finished, provisioning mounts /proc alone, a
run's command runs as the user of sudo, and that user's checkout gets back
what root left in it."""

import os
import subprocess
import tempfile
import unittest
from pathlib import Path

from stub_tree import ROOT

# Stand-ins for chroot, mount and umount, which log their arguments: the
# chroot's dpkg refuses to install while a marker says that it was
# interrupted, as apt does while dpkg's journal holds unfinished work, and
# `dpkg --configure -a` finishes that work.
FAKES = r'''
as_root() { "$@"; }
mount() { echo "mount $*" >> "$CALLS"; }
umount() { :; }
chroot() {
  echo "chroot $*" >> "$CALLS"
  [[ "$1" != --userspec=* ]] || shift
  local dir=$1
  shift
  case "$1 ${2:-}" in
    "dpkg --configure") rm -f "$dir/interrupted" ;;
    "dpkg --print-foreign-architectures") echo i386 ;;
    "dpkg-query -W") [ -e "$dir/installed" ] && echo ii ;;
    "apt-get install")
      if [ -e "$dir/interrupted" ]; then
        echo "E: dpkg was interrupted, you must manually run 'dpkg --configure -a'" >&2
        return 100
      fi ;;
  esac
  return 0
}
'''


class Wine10Steps(unittest.TestCase):
    def setUp(self):
        self.dir = Path(self.enterContext(tempfile.TemporaryDirectory(prefix="wine10-steps-")))
        self.root = self.dir / "chroot"
        (self.root / "etc").mkdir(parents=True)
        (self.root / "etc" / "locale.gen").write_text("# zh_CN.UTF-8 UTF-8\n")
        self.log = self.dir / "calls.log"
        self.log.touch()

    def steps(self, lines, **env):
        """Runs shell lines with the script's functions, its chroot the
        test's own; returns the result."""
        script = (f"source {ROOT / 'scripts' / 'wine10'}\n{FAKES}\n"
                  f"root={self.root}\n{lines}\n")
        environment = {k: v for k, v in os.environ.items() if not k.startswith("SUDO_")}
        environment.update(CALLS=str(self.log), **env)
        return subprocess.run(["bash", "-c", script], env=environment, stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, timeout=60)

    def calls(self):
        return self.log.read_text().splitlines()

    def test_an_interrupted_provisioning_is_finished_not_failed_for_ever(self):
        (self.root / "interrupted").touch()
        result = self.steps("provisioning")
        self.assertEqual(result.returncode, 0, result.stderr)
        calls = self.calls()
        finish = calls.index(f"chroot {self.root} dpkg --configure -a")
        installs = [i for i, call in enumerate(calls) if " apt-get install " in call]
        self.assertTrue(installs and finish < installs[0], calls)
        self.assertIn("zh_CN.UTF-8 UTF-8", (self.root / "etc" / "locale.gen").read_text())

    def test_provisioning_mounts_proc_alone(self):
        (self.root / "installed").touch()
        result = self.steps("provisioning")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual([call for call in self.calls() if call.startswith("mount")],
                         [f"mount -t proc proc {self.root}/proc"])

    def test_a_run_runs_its_command_as_the_user_of_sudo(self):
        for env, user in [({"SUDO_UID": "1000", "SUDO_GID": "100"}, ["--userspec=1000:100"]),
                          ({}, []), ({"SUDO_UID": "0", "SUDO_GID": "0"}, [])]:
            with self.subTest(env=env):
                self.log.write_text("")
                result = self.steps("mount_all() { :; }\ninside /work/checkout id -u", **env)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(self.calls(), [" ".join(["chroot", *user, str(self.root),
                                                          "/usr/bin/env",
                                                          "--chdir=/work/checkout", "id -u"])])

    @unittest.skipUnless(os.geteuid() == 0, "only root makes files of root's and gives them away")
    def test_a_checkout_of_the_user_of_sudo_gets_back_what_root_left_in_it(self):
        for owner, given_back in [(65534, True), (0, False)]:
            with self.subTest(checkout_owner=owner):
                checkout = self.dir / f"checkout-{owner}"
                prefix = checkout / "build" / "wineprefix-wine10"
                prefix.mkdir(parents=True)
                (prefix / "system.reg").touch()
                os.chown(checkout, owner, owner)
                result = self.steps(f"repo={checkout}\ngive_back_checkout",
                                    SUDO_UID="65534", SUDO_GID="65534")
                self.assertEqual(result.returncode, 0, result.stderr)
                owners = {path.stat().st_uid for path in (prefix, prefix / "system.reg")}
                self.assertEqual(owners, {65534 if given_back else 0})


if __name__ == "__main__":
    unittest.main()
