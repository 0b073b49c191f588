"""A private X display with a window manager, a tray host and a Wine server.

Everything it starts it stops again by process id; it never touches another
user's display or Wine processes. Used by the end-to-end tests, by
scripts/test (to give the Windows-side tests a display) and by scripts/run.

    python3 tests/e2e/session.py [--size WxH] [--no-tray] [--compositor] [--dpi N] -- COMMAND...
runs COMMAND inside a session and exits with its code.
"""

import argparse
import ctypes
import ctypes.util
import functools
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import prefix
from prefix import WINE, WINESERVER, quiet

ROOT = Path(__file__).resolve().parents[2]
PREFIX = Path(os.environ.get("WATERMARK_WINEPREFIX", ROOT / "build" / "wineprefix"))
# A prefix to copy PREFIX from instead of booting it (prefix.py).
TEMPLATE = os.environ.get("WATERMARK_PREFIX_TEMPLATE")
# Wine's own tools (wineboot, reg, cmd) run 64-bit in the project's win64
# prefix; a program is started with the loader of its own bitness.
WINE32 = "/usr/lib/wine/wine"
I386 = 0x14C

OPENBOX_CONFIG = Path("/etc/xdg/openbox/rc.xml")
TRAY_SIZE = (120, 24)  # the tray host, at the top right-hand corner
# The X selections that a window manager, a tray host and a compositor take
# once they serve the screen.
WINDOW_MANAGER, TRAY_HOST, COMPOSITOR = "WM_S0", "_NET_SYSTEM_TRAY_S0", "_NET_WM_CM_S0"


@functools.cache
def runs_32_bit():
    """Whether this machine runs 32-bit Windows programs (scripts/runs-32-bit)."""
    try:
        return subprocess.run([ROOT / "scripts" / "runs-32-bit"], stdin=subprocess.DEVNULL,
                              timeout=60).returncode == 0
    except (OSError, subprocess.TimeoutExpired):
        return False


@functools.cache
def wine_version_text():
    """What the running Wine says of itself: "wine-10.0 (Debian 10.0~repack-6)"."""
    return subprocess.run([WINE, "--version"], stdin=subprocess.DEVNULL, capture_output=True,
                          text=True, timeout=60).stdout.strip()


def wine_version():
    """The running Wine's version as (major, minor), for the few behaviours
    in which one Wine differs from another."""
    out = wine_version_text()
    match = re.match(r"wine-(\d+)\.(\d+)", out)
    if not match:
        raise RuntimeError(f"cannot read the Wine version from {out!r}")
    return int(match[1]), int(match[2])


def pe_machine(exe):
    """The machine field of a Windows executable's PE header."""
    with open(exe, "rb") as f:
        header = f.read(4096)
    if header[:2] != b"MZ":
        return None
    pe = int.from_bytes(header[0x3C:0x40], "little")
    return int.from_bytes(header[pe + 4:pe + 6], "little")


def wine_command(exe, *args):
    """The command that runs a Windows program with the Wine loader of its bitness."""
    return [WINE32 if pe_machine(exe) == I386 else WINE, str(exe), *map(str, args)]


@functools.cache
def _x11():
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XGetSelectionOwner.restype = ctypes.c_ulong
    x11.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return x11


def selection_owned(display, selection):
    """Whether some client of the display owns the X selection."""
    x11 = _x11()
    dpy = x11.XOpenDisplay(display.encode())
    if not dpy:
        return False
    try:
        return x11.XGetSelectionOwner(dpy, x11.XInternAtom(dpy, selection.encode(), 0)) != 0
    finally:
        x11.XCloseDisplay(dpy)


def wine_environment(display=None):
    return prefix.environment(PREFIX, display)


def prepare_prefix():
    """Makes the project's own Wine prefix once; later runs find it ready."""
    prefix.prepare(PREFIX, TEMPLATE)


def set_display_scale(dpi, env):
    """Sets the prefix's display scale (LogPixels) for the Wine processes
    started from now on."""
    prefix.set_scale(PREFIX, dpi, env)


class Session:
    def __init__(self, width=1920, height=1080, tray=True, compositor=False, dpi=96,
                 trace_systray=None):
        self.width, self.height = width, height
        self.tray, self.compositor = tray, compositor
        self.dpi = dpi
        # A file name in the session's scratch folder: Wine's explorer, which
        # hosts the notification area, writes its systray trace there.
        self.trace_systray = trace_systray
        self.processes = []
        self.display = None
        self.env = None
        self.scratch = None

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()

    def _spawn(self, cmd, env=None):
        process = subprocess.Popen(cmd, env=env or self.env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   start_new_session=True)
        self.processes.append(process)
        return process

    # Where the virtual screen's origin, the primary monitor's top-left
    # corner, lies on the X root window: X input and screenshots go by root
    # coordinates, Windows by virtual-screen ones.
    origin = (0, 0)

    def start(self):
        prepare_prefix()
        self.scratch = tempfile.mkdtemp(prefix="watermark-session-")
        self.display = self.start_display()
        self.env = wine_environment(self.display)
        self.start_serving(["openbox", "--sm-disable", *self.openbox_options()], WINDOW_MANAGER)
        if self.compositor:
            self.start_serving(["xcompmgr"], COMPOSITOR)
        if self.tray:
            self.start_tray()
        # The Wine server and its services are started with every stream
        # closed, so that nothing that runs later waits on their output.
        quiet([WINESERVER, "-k"], self.env)
        set_display_scale(self.dpi, self.env)
        quiet([WINESERVER, "-p"], self.env)
        if self.trace_systray:
            with open(Path(self.scratch) / self.trace_systray, "ab") as trace:
                subprocess.run([WINE, "cmd", "/c", "exit"], env=self.traced_env(),
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=trace, timeout=120)
        else:
            quiet([WINE, "cmd", "/c", "exit"], self.env)

    def start_display(self):
        """Starts the X server, one screen of the session's size, and returns its display."""
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
             f"{self.width}x{self.height}x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(write_end)
        self.processes.append(xvfb)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        return ":" + number

    def virtual_screen(self):
        """The virtual screen as (left, top, width, height)."""
        return (0, 0, self.width, self.height)

    def to_root(self, x, y):
        """A virtual-screen point in X root coordinates."""
        return x + self.origin[0], y + self.origin[1]

    def root_pixels(self, x=None, y=None, w=None, h=None):
        """What the X server shows of its root window, as RGB bytes row by
        row: all of it, or the rectangle at root (x, y) of w by h pixels."""
        crop = [] if x is None else ["-crop", f"{w}x{h}+{x}+{y}"]
        return subprocess.run(["import", "-window", "root", *crop, "-depth", "8", "rgb:-"],
                              env=self.env, stdin=subprocess.DEVNULL, capture_output=True,
                              check=True, timeout=60).stdout

    def paint_root(self, colour):
        """Paints the root window one colour, (r, g, b), and waits until the
        X server shows it: what no window covers, and what a colour-keyed
        hole lets through, then reads that colour rather than black."""
        subprocess.run(["xsetroot", "-solid", "#%02x%02x%02x" % colour], env=self.env,
                       stdin=subprocess.DEVNULL, capture_output=True, check=True, timeout=60)
        if not self.wait_for(lambda: self.root_pixels(0, self.height - 1, 1, 1) == bytes(colour)):
            raise RuntimeError(f"the root window does not show {colour}")

    def traced_env(self):
        """The environment of a Wine process that may start the desktop and
        its notification area: with the systray trace on when it is wanted."""
        return dict(self.env, WINEDEBUG="-all,+systray") if self.trace_systray else self.env

    def openbox_options(self):
        """openbox's configuration without its Alt+F4 binding. On Windows
        Alt+F4 reaches the active window, whose default handling turns it
        into the close command; openbox would take the key first and close
        its focused window itself, so the program would never see it."""
        if not OPENBOX_CONFIG.exists():
            return []
        config = re.sub(r'\s*<keybind key="A-F4">.*?</keybind>', "", OPENBOX_CONFIG.read_text(),
                        flags=re.S)
        path = Path(self.scratch) / "rc.xml"
        path.write_text(config)
        return ["--config-file", str(path)]

    def start_serving(self, cmd, selection):
        """Starts a window manager, tray host or compositor and waits until it
        serves the screen: a window that Wine maps sooner would go unmanaged,
        an icon added sooner would find no tray to dock in."""
        process = self._spawn(cmd)
        if not self.wait_for(lambda: selection_owned(self.display, selection) or
                             process.poll() is not None, 60):
            raise RuntimeError(f"{cmd[0]} did not take {selection} in 60 s")
        if process.poll() is not None:
            raise RuntimeError(f"{cmd[0]} ended with code {process.returncode}")
        return process

    def start_tray(self):
        self.tray_process = self.start_serving(
            ["trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel", "--width",
             str(TRAY_SIZE[0]), "--heighttype", "pixel", "--height", str(TRAY_SIZE[1])],
            TRAY_HOST)

    def tray_area(self):
        """Where the tray host stands on the screen, as (x, y, width, height)."""
        return (self.width - TRAY_SIZE[0], 0, *TRAY_SIZE) if self.tray else (0, 0, 0, 0)

    def restart_tray(self):
        self.stop_process(self.tray_process)
        # The new tray host is told from the old one by the selection's
        # owner, which the X server clears once the old one is gone.
        if not self.wait_for(lambda: not selection_owned(self.display, TRAY_HOST), 60):
            raise RuntimeError(f"{TRAY_HOST} still taken after the tray host ended")
        self.start_tray()

    def stop_process(self, process):
        if process.poll() is None:
            try:
                os.killpg(process.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()

    def stop(self):
        if self.env is not None:
            quiet([WINESERVER, "-k"], self.env)
        for process in reversed(self.processes):
            self.stop_process(process)
        self.processes.clear()
        if self.scratch is not None:
            shutil.rmtree(self.scratch, ignore_errors=True)
            self.scratch = None

    @staticmethod
    def wait_for(condition, timeout=20.0, interval=0.1):
        deadline = time.monotonic() + timeout
        while True:
            result = condition()
            if result:
                return result
            if time.monotonic() > deadline:
                return result
            time.sleep(interval)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--size", default="1920x1080")
    parser.add_argument("--no-tray", action="store_true")
    parser.add_argument("--compositor", action="store_true")
    parser.add_argument("--dpi", type=int, default=96, help="the display scale, 96 being 100 %%")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    width, height = (int(v) for v in args.size.split("x"))
    with Session(width, height, tray=not args.no_tray, compositor=args.compositor,
                 dpi=args.dpi) as session:
        return subprocess.run(command, env=session.env, stdin=subprocess.DEVNULL).returncode


if __name__ == "__main__":
    sys.exit(main())
