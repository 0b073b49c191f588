#!/usr/bin/env python3
"""Records what the watermark puts on the screen in each case of
test_watermark_pixels.py, under the running Wine, as the screens that test
holds the program against.

The program that draws them is always a clean build of one commit: `build`
takes the commit's files alone from git (no change of the working tree
reaches them) and builds its i686 and x86_64 programs and probe in
build/recording/. Recording runs those, never what is in build/win32 or
build/win64, and each folder's manifest.json names, for every screen in
it, the commit, the build and the Wine that drew it. Build outside the
Wine 10 chroot, which has neither git nor the cross compilers; record under
Wine 8 with the shipped i686 build first: another Wine or the x86_64 build
then keeps only the screens that it draws differently.

    python3 tests/e2e/record_screens.py build [COMMIT]   (default: HEAD)
    python3 tests/e2e/record_screens.py
    python3 tests/e2e/record_screens.py x86_64
    scripts/wine10 run env WATERMARK_WINEPREFIX=$PWD/build/wineprefix-wine10 \\
        python3 tests/e2e/record_screens.py
"""

import json
import os
import shutil
import subprocess
import sys
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
RECORDING = ROOT / "build" / "recording"
PRESETS = {"i686": "win32", "x86_64": "win64"}


def build(commit):
    """Builds the commit's programs from its files alone, in build/recording/."""
    full = subprocess.run(["git", "rev-parse", "--verify", f"{commit}^{{commit}}"], cwd=ROOT,
                          capture_output=True, text=True, check=True).stdout.strip()
    shutil.rmtree(RECORDING, ignore_errors=True)
    source = RECORDING / "source"
    source.mkdir(parents=True)
    archive = subprocess.Popen(["git", "archive", full], cwd=ROOT, stdout=subprocess.PIPE)
    subprocess.run(["tar", "-x", "-C", str(source)], stdin=archive.stdout, check=True)
    if archive.wait() != 0:
        sys.exit(f"git archive {full} failed")
    for preset in PRESETS.values():
        for step in (["--preset", preset], ["--build", "--preset", preset, "--target", "Veltrani",
                                            "probe"]):
            subprocess.run(["cmake", *step], cwd=source, stdout=subprocess.DEVNULL, check=True)
    # Written last: a build that failed midway leaves nothing to record from.
    (RECORDING / "commit").write_text(full + "\n")
    print(f"built {full} in {RECORDING.relative_to(ROOT)}")


def recorded_commit():
    marker = RECORDING / "commit"
    if not marker.exists():
        sys.exit("no clean build to record from: run `record_screens.py build [COMMIT]` first")
    return marker.read_text().strip()


def record(architecture):
    commit = recorded_commit()
    # The harness takes the program and the probe from WATERMARK_BUILD.
    os.environ["WATERMARK_BUILD"] = str(RECORDING / "source" / "build" / PRESETS[architecture])
    from session import wine_version_text
    from test_watermark_pixels import (CASES, MANIFEST, PixelDriver, case_file, manifest,
                                       png_pixels, recorded, recorded_screens, screen,
                                       write_png)

    drawn_by = dict(commit=commit, build=architecture, wine=wine_version_text())

    class Recorder(PixelDriver):
        def record(self):
            own, *shared = recorded_screens()
            entries = manifest(own)
            for case in CASES:
                if case.bare:
                    continue  # what it must show needs no recording
                program, overlay = self.show(case)
                try:
                    # Recorded once two reads, the program answering between
                    # them, agree.
                    seen = screen(self.session)
                    while (now := self.screen_once_it_shows(overlay, seen, 0)) != seen:
                        seen = now
                finally:
                    program.kill()
                path = own / case_file(case, self.dpi)
                base = recorded(shared, path.name)
                if base and png_pixels(base) == seen:
                    path.unlink(missing_ok=True)
                    entries.pop(path.name, None)
                else:
                    write_png(path, self.session, seen)
                    entries[path.name] = drawn_by
                    print(f"recorded {path}", flush=True)
            if entries:
                own.mkdir(parents=True, exist_ok=True)
                (own / MANIFEST).write_text(json.dumps(dict(sorted(entries.items())), indent=1)
                                            + "\n")
            else:
                (own / MANIFEST).unlink(missing_ok=True)

    class At100Percent(Recorder):
        def test_record(self):
            self.record()

    class At150Percent(Recorder):
        dpi = 144

        def test_record(self):
            self.record()

    suite = unittest.TestSuite([At100Percent("test_record"), At150Percent("test_record")])
    return unittest.TextTestRunner(verbosity=2).run(suite).wasSuccessful()


def main():
    args = sys.argv[1:]
    if args[:1] == ["build"]:
        build(args[1] if len(args) > 1 else "HEAD")
        return 0
    if len(args) > 1 or (args and args[0] not in PRESETS):
        sys.exit(__doc__)
    return 0 if record(args[0] if args else "i686") else 1


if __name__ == "__main__":
    sys.exit(main())
