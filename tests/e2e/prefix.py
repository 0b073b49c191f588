"""The Wine prefix that the tests run in, made once per Wine and copied for
every runner that needs one of its own.

Booting a prefix (wineboot) costs some 15 s of both cores; a copy costs a
fraction of a second, since it links the program files that Wine installs
into it (1.3 GB of DLLs and executables, which Wine writes only when it makes
or updates a prefix) and copies the rest: the registry, the settings files,
the markers. A prefix made by another build of Wine is made again, so that no
Wine ever updates in place the program files that the copies share.

Runners that run side by side (scripts/test) each get a prefix of their own:
two of them in one prefix would share its display scale and its Wine server,
and stop each other's programs.

    WATERMARK_WINEPREFIX=DIR python3 tests/e2e/prefix.py
makes the prefix DIR ready, as scripts/test does with each Wine's template.
"""

import fcntl
import functools
import os
import re
import shutil
import subprocess
import sys
from contextlib import contextmanager
from pathlib import Path

WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"
# Says which Wine made the prefix (`wine --version`).
READY = ".watermark-ready"
# Says the display scale that the prefix's registry holds.
SCALE = ".watermark-dpi"
# What Wine installs into a prefix and never writes afterwards.
PROGRAM_FILES = {".acm", ".ax", ".com", ".cpl", ".dll", ".drv", ".ds", ".exe", ".nls", ".ocx",
                 ".sys", ".tlb", ".vxd"}

FONT_LINK_KEY = r"HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink"
FONT_LINKED_FACES = ["Tahoma", "MS Shell Dlg", "MS Shell Dlg 2", "Microsoft Sans Serif", "SimSun"]


def environment(prefix, display=None):
    env = dict(os.environ)
    env.update(
        WINEPREFIX=str(prefix),
        WINEDEBUG="-all",
        WINEDLLOVERRIDES="mscoree,mshtml=",
        WINEARCH="win64",
    )
    if display is not None:
        env["DISPLAY"] = display
    else:
        env.pop("DISPLAY", None)
    return env


def quiet(cmd, env, timeout=120):
    return subprocess.run(cmd, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL, timeout=timeout).returncode


@functools.cache
def wine_build():
    return subprocess.run([WINE, "--version"], stdin=subprocess.DEVNULL, capture_output=True,
                          text=True, timeout=60).stdout.strip()


def is_ready(prefix):
    marker = Path(prefix) / READY
    return marker.exists() and marker.read_text().strip() == wine_build()


@contextmanager
def locked(prefix):
    """Holds the prefix's lock, so that runners that start together make it
    once, and not in each other's way."""
    path = Path(prefix)
    path.parent.mkdir(parents=True, exist_ok=True)
    with open(path.parent / f".{path.name}.lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        yield


def discard(prefix):
    """Ends the prefix's Wine processes and removes it."""
    if Path(prefix).exists():
        quiet([WINESERVER, "-k"], environment(prefix))
        shutil.rmtree(prefix)


def make(prefix):
    """Boots a new prefix, with the font links that give Chinese glyphs in the
    standard controls under any locale, as Windows' own font links do."""
    discard(prefix)
    env = environment(prefix)
    quiet([WINE, "wineboot", "-i"], env, timeout=300)
    for face in FONT_LINKED_FACES:
        quiet([WINE, "reg", "add", FONT_LINK_KEY, "/v", face, "/t", "REG_MULTI_SZ", "/d",
               "wqy-microhei.ttc,WenQuanYi Micro Hei", "/f"], env)
    write_scale(96, env)
    quiet([WINESERVER, "-w"], env, timeout=120)
    (Path(prefix) / SCALE).write_text("96\n")
    (Path(prefix) / READY).write_text(wine_build() + "\n")


def set_scale(prefix, dpi, env):
    """Sets the prefix's display scale (LogPixels) for the Wine processes
    started from now on. The prefix keeps it, so it is written only when it
    changes and every user says which scale it wants. A Wine server that
    `wineserver -k` has told to end may still take the write and end
    without keeping it, so the write waits until that server is gone, and is
    read back."""
    marker = Path(prefix) / SCALE
    if marker.exists() and marker.read_text().strip() == str(dpi):
        return
    for _ in range(3):
        quiet([WINESERVER, "-k"], env)
        quiet([WINESERVER, "-w"], env, timeout=120)
        write_scale(dpi, env)
        quiet([WINESERVER, "-w"], env, timeout=120)
        if read_scale(env) == dpi:
            quiet([WINESERVER, "-w"], env, timeout=120)
            marker.write_text(f"{dpi}\n")
            return
    raise RuntimeError(f"the prefix's display scale stays {read_scale(env)}, not {dpi}")


def read_scale(env):
    """The prefix's display scale (LogPixels), or None when it has none."""
    out = subprocess.run([WINE, "reg", "query", r"HKCU\Control Panel\Desktop", "/v", "LogPixels"],
                         env=env, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                         timeout=120).stdout
    match = re.search(r"LogPixels\s+REG_DWORD\s+0x([0-9a-fA-F]+)", out)
    return int(match[1], 16) if match else None


def write_scale(dpi, env):
    quiet([WINE, "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t",
           "REG_DWORD", "/d", str(dpi), "/f"], env)


def link_or_copy(source, target):
    if Path(source).suffix.lower() in PROGRAM_FILES:
        try:
            os.link(source, target)
            return target
        except OSError:
            pass  # another file system: copied instead
    return shutil.copy2(source, target)


def prepare(prefix, template=None):
    """Makes the prefix ready unless it is: booted, or copied from the
    template, which is made ready first."""
    with locked(prefix):
        if is_ready(prefix):
            return
        if template is None:
            make(prefix)
            return
        prepare(template)
        discard(prefix)
        # The template is idle: its Wine server ended when it was made.
        shutil.copytree(template, prefix, symlinks=True, copy_function=link_or_copy)


if __name__ == "__main__":
    prepare(os.environ.get("WATERMARK_WINEPREFIX") or sys.exit("WATERMARK_WINEPREFIX names no prefix"))
