"""Drives the real program under Wine as a user would: X input through
xdotool, screen pixels through ImageMagick, and the window system's view of
things through a small Windows-side probe in the same Wine prefix."""

import os
import subprocess
import sys
import unittest

import xtest
from session import ROOT, Session, runs_32_bit, wine_command

# The build under test: WATERMARK_BUILD (scripts/test runs each build in
# turn), else the shipped i686 build where this machine runs 32-bit Windows
# programs and the x86_64 build of the same sources where it does not.
BUILD = ROOT / os.environ.get("WATERMARK_BUILD", "build/win32" if runs_32_bit() else "build/win64")
PROGRAM = BUILD / "Veltrani.exe"
PROBE = BUILD / "tests" / "e2e" / "probe.exe"
FATAL_DEMO = BUILD / "tests" / "e2e" / "fatal_demo.exe"
MINIMAL_TRAY = BUILD / "tests" / "e2e" / "minimal_tray.exe"
SETTINGS_TITLE = "Veltrani  byQorvath"
# Windows' double-click time, which Wine keeps too (DoubleClickSpeed), and
# the gap a quick hand leaves between the clicks, both in ms of the X
# server's clock, by which Wine times each click.
DOUBLE_CLICK_MS = 500
CLICK_GAP_MS = 80
CLICK_ATTEMPTS = 5


def wait_for(condition, timeout=20.0, interval=0.1):
    return Session.wait_for(condition, timeout, interval)


def origin(window):
    """Where the window's client area starts on the screen, as (x, y)."""
    return tuple(int(v) for v in window["origin"].split(","))


def docked_icons(session):
    """The docked notification icons: small viewable X windows of Wine's
    explorer, each as its X window and rectangle (xid, x, y, width, height)."""
    def xdotool(*args):
        return subprocess.run(["xdotool", *args], env=session.env, stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, timeout=30).stdout

    icons = []
    # The same window can be listed twice while the tray host takes it in.
    for xid in dict.fromkeys(xdotool("search", "--onlyvisible", "--class",
                                     "explorer.exe").split()):
        values = dict(line.split("=", 1) for line in
                      xdotool("getwindowgeometry", "--shell", xid).split() if "=" in line)
        if values and 8 <= int(values["WIDTH"]) <= 64 and 8 <= int(values["HEIGHT"]) <= 64:
            icons.append((xid, int(values["X"]), int(values["Y"]), int(values["WIDTH"]),
                          int(values["HEIGHT"])))
    return icons


def tray_icons(session):
    """Centres of the docked notification icons."""
    return [(x + width // 2, y + height // 2) for _, x, y, width, height in docked_icons(session)]


def unescape(text):
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            out.append({"r": "\r", "n": "\n"}.get(text[i + 1], text[i + 1]))
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


# A probe that looks for a window answers within seconds, even on a loaded
# machine. One that has not answered in this long has stalled, as a Wine
# process now and then does while many start at once, and is ended: the wait
# around it looks again, instead of spending itself on that one.
LOOK_TIMEOUT = 20


class Probe:
    def __init__(self, session, exe=PROBE):
        self.session = session
        self.exe = exe

    def run(self, *args, timeout=60):
        """The probe's exit code and output; no code when it did not end in time.
        A probe whose last line does not say that it ran to its end was ended by
        Wine before it began (a busy machine's Wine 8 does this now and then to
        an x86_64 program) and is run once more: its exit code says nothing."""
        for _ in range(2):
            try:
                result = subprocess.run(wine_command(self.exe, *args), env=self.session.env,
                                        stdin=subprocess.DEVNULL, capture_output=True,
                                        timeout=timeout)
            except subprocess.TimeoutExpired:
                return None, ""
            lines = result.stdout.decode("utf-8", "replace").splitlines(keepends=True)
            if lines and lines[-1].strip() == f"ended={result.returncode}":
                return result.returncode, "".join(lines[:-1])
            print(f"probe {args[0]}: ended with status {result.returncode} before its last "
                  "line", file=sys.stderr)
        return result.returncode, "".join(lines)

    def fields(self, *args, timeout=60):
        code, out = self.run(*args, timeout=timeout)
        if code != 0:
            return None
        fields = {}
        for line in out.splitlines():
            key, _, value = line.partition("=")
            value = unescape(value)
            fields.setdefault(key, []).append(value)
        return {k: v[0] if len(v) == 1 else v for k, v in fields.items()}

    def find(self, title, pid=None):
        return self.fields("find", title, *([pid] if pid else []), timeout=LOOK_TIMEOUT)

    def answered(self, *args):
        """The fields of the first read that succeeds, for what the program's thread must
        answer (each control's text, an accessible object): a read in which it did not
        answer in time (a loaded machine, or a program busy for a moment) fails and is made
        again. None if none succeeds in time."""
        reads = []

        def read():
            reads.append(self.fields(*args))
            return reads[-1] is not None

        wait_for(read)
        return reads[-1]

    def children(self, hwnd):
        rows = (self.answered("children", hwnd) or {}).get("child", [])
        rows = [rows] if isinstance(rows, str) else rows
        out = []
        for row in rows:
            index, handle, cls, rect, style, exstyle, text = row.split("|", 6)
            out.append(dict(index=int(index), hwnd=handle, cls=cls,
                            rect=tuple(int(v) for v in rect.split(",")),
                            style=int(style, 16), exstyle=int(exstyle, 16), text=text))
        return out

    def labels(self, hwnd):
        """The window's static controls: client and text rectangles in the
        window's client coordinates, as (left, top, width, height)."""
        read = self.answered("labels", hwnd)
        if read is None:
            raise RuntimeError("probe labels failed")
        lines = read.get("label", [])
        rows = []
        for line in [lines] if isinstance(lines, str) else lines:
            handle, client, shown, text = line.split("|", 3)
            rows.append(dict(hwnd=handle, text=text,
                             client=tuple(int(v) for v in client.split(",")),
                             shown=tuple(int(v) for v in shown.split(","))))
        return rows

    def focus(self, hwnd):
        return self.fields("focus", hwnd)

    def handled(self, hwnd, vk, press, timeout=30):
        """Runs press, which sends a key, and tells whether the window's thread
        took the key (virtual-key code vk) from its queue and finished handling
        it: the probe sees the press taken, and the thread then answers a
        message, which it can only do between two messages. A check that a key
        has no effect waits for this rather than for a pause."""
        watcher = subprocess.Popen(wine_command(self.exe, "waitkey", hwnd, vk, int(timeout * 1000)),
                                   env=self.session.env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        with watcher:
            if watcher.stdout.readline().strip() != b"ready":
                return False
            press()
            taken = watcher.wait(timeout + 30) == 0
        return taken and self.run("ping", hwnd)[0] == 0

    def clipboard_sequence(self):
        return (self.fields("clipboard") or {}).get("sequence")

    def cover(self, x, y, w, h):
        """Another program's always-on-top green window over the area, which
        takes the foreground; it stays up until the returned process's input
        is closed. Returns the process and the window's handle."""
        process = subprocess.Popen(wine_command(self.exe, "cover", x, y, w, h),
                                   env=self.session.env,
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   stderr=subprocess.DEVNULL)
        key, _, hwnd = process.stdout.readline().decode().strip().partition("=")
        return process, hwnd if key == "hwnd" else None

    def full_screen(self, width, height):
        """A full-screen game's temporary mode of the primary monitor, which ends, as
        the game does, when the returned process's input is closed; None when the
        mode was refused."""
        process = subprocess.Popen(wine_command(PROBE, "fullscreen", width, height),
                                   env=self.session.env, stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        if process.stdout.readline().strip() != b"changed=0":
            SessionTest.close_input(process)
            return None
        return process

    def pixels(self, x, y, w, h):
        rows = (self.fields("pixels", x, y, w, h) or {}).get("row", [])
        rows = [rows] if isinstance(rows, str) else rows
        return [[tuple(int(p[i:i + 2], 16) for i in (0, 2, 4)) for p in row.split()] for row in rows]


class X:
    """Real X input on the session's display."""

    def __init__(self, session, probe):
        self.session = session
        self.env = session.env
        self.probe = probe
        self.clicks_sent_again = 0

    def run(self, *args, check=True):
        return subprocess.run(["xdotool", *map(str, args)], env=self.env, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=30, check=check).stdout.decode().strip()

    def window(self, name):
        ids = wait_for(lambda: self.run("search", "--onlyvisible", "--name", f"^{name}$",
                                        check=False).split(), 60)
        return ids[0] if ids else None

    def activate(self, window):
        self.run("windowactivate", "--sync", window, check=False)
        self.run("windowfocus", "--sync", window, check=False)

    def key(self, *keys):
        self.run("key", "--delay", "60", *keys)

    def type(self, text):
        self.run("type", "--delay", "60", "--", text)

    def move(self, x, y):
        """Moves the pointer to the point and waits until it is there."""
        # xdotool's --sync waits for a motion that never comes when the
        # pointer is there already.
        where = dict(field.split("=", 1)
                     for field in self.run("getmouselocation", "--shell").split())
        if (int(where["X"]), int(where["Y"])) != (x, y):
            self.run("mousemove", "--sync", x, y)

    def click(self, x, y, button=1, repeat=1):
        """Clicks at the point, twice for a double-click. A double-click whose
        clicks load kept apart for longer than the double-click time came as
        two single clicks: it is sent again, counted in clicks_sent_again and
        said on stderr."""
        self.move(x, y)
        for _ in range(CLICK_ATTEMPTS):
            gaps = xtest.click(self.env["DISPLAY"], button, repeat, CLICK_GAP_MS)
            if all(gap < DOUBLE_CLICK_MS for gap in gaps):
                return
            self.clicks_sent_again += 1
            print(f"note: the clicks at ({x}, {y}) reached the X server {gaps} ms apart, "
                  f"past the double-click time of {DOUBLE_CLICK_MS} ms: sent again",
                  file=sys.stderr, flush=True)

    def shown(self, xid):
        """What the X server says of an X window: its rectangle on the root window as
        "left,top,width,height", whether it is viewable, whether it is override-redirect
        (no window manager handles it) and whether a window manager has taken it in
        (it has a WM_STATE)."""
        info = subprocess.run(["xwininfo", "-id", xid], env=self.env, stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, timeout=30).stdout
        fields = dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)
        if "Width" not in fields:
            return None
        rect = ",".join(fields[k].strip() for k in ("Absolute upper-left X", "Absolute upper-left Y",
                                                    "Width", "Height"))
        state = subprocess.run(["xprop", "-id", xid, "WM_STATE"], env=self.env,
                               stdin=subprocess.DEVNULL, capture_output=True, text=True,
                               timeout=30).stdout
        return dict(rect=rect, viewable="IsViewable" in fields["Map State"],
                    override=fields["Override Redirect State"].strip() == "yes",
                    managed=state.startswith("WM_STATE(WM_STATE)"))

    def settled_rect(self, hwnd, timeout=60):
        """The top-level window's rectangle as "left,top,width,height" once the window
        system has had its say: the X window that Wine shows it in is viewable, a window
        manager has taken it in (unless it is override-redirect, which no manager
        places), and the X server reports the rectangle that Wine reports before and
        after asking it (X's root coordinates converted to the virtual screen's). A
        window that lies wholly off the virtual screen Wine never maps, and no manager
        sees it: its rectangle is Wine's. None if they do not agree in time."""
        screen_left, screen_top, screen_width, screen_height = self.session.virtual_screen()

        def reading():
            before = (self.probe.fields("describe", hwnd) or {}).get("rect")
            xid = (self.probe.fields("prop", hwnd, "__wine_x11_whole_window") or {}).get("prop")
            if before is None or xid is None or int(xid, 16) == 0:
                return None
            shown = self.shown(xid)
            if shown is None or (self.probe.fields("describe", hwnd) or {}).get("rect") != before:
                return None
            left, top, width, height = (int(v) for v in before.split(","))
            if left >= screen_left + screen_width or top >= screen_top + screen_height or \
                    left + width <= screen_left or top + height <= screen_top:
                return None if shown["viewable"] else before
            settled = shown["viewable"] and (shown["override"] or shown["managed"])
            x, y, w, h = (int(v) for v in shown["rect"].split(","))
            x, y = x - self.session.origin[0], y - self.session.origin[1]
            return before if settled and f"{x},{y},{w},{h}" == before else None

        return wait_for(reading, timeout)

    def screenshot(self, path):
        subprocess.run(["import", "-window", "root", str(path)], env=self.env, check=True,
                       stdin=subprocess.DEVNULL, capture_output=True, timeout=60)

    def paste(self, text):
        """Puts text on the clipboard, as another program would, and presses
        Ctrl+V once Wine has taken the new clipboard owner in (its clipboard
        sequence number moves on from a number it read)."""
        before = wait_for(self.probe.clipboard_sequence)
        if before is None:
            raise AssertionError("the probe reads no clipboard sequence number")
        clip = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-loops", "1"],
                                env=self.env, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        clip.stdin.write(text.encode())
        clip.stdin.close()
        taken = wait_for(lambda: self.probe.clipboard_sequence() not in (before, None))
        if not taken:
            clip.kill()
            clip.wait()
            raise AssertionError("Wine did not take the new clipboard owner in")
        self.key("ctrl+v")
        try:
            clip.wait(timeout=5)
        except subprocess.TimeoutExpired:
            clip.kill()


class Program:
    """A Windows program started in the session; `trace` (a file) takes what
    Wine's debug channels in `winedebug` say of it."""

    def __init__(self, session, exe=PROGRAM, args=(), winedebug=None, trace=None):
        self.session = session
        env = dict(session.env, WINEDEBUG=winedebug) if winedebug else session.env
        self.process = subprocess.Popen(wine_command(exe, *args), env=env,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                        stderr=trace or subprocess.DEVNULL)

    def wait(self, timeout=30):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def output(self):
        return self.process.stdout.read().decode("utf-8", "replace")

    def running(self):
        return self.process.poll() is None

    def kill(self):
        if self.running():
            self.process.kill()
            self.process.wait()
        self.process.stdout.close()


class SessionTest(unittest.TestCase):
    """A test case whose class shares one session of the given screen size
    and display scale."""

    size = (1920, 1080)
    tray = True
    dpi = 96

    @classmethod
    def setUpClass(cls):
        cls.session = Session(*cls.size, tray=cls.tray, dpi=cls.dpi)
        cls.session.start()
        cls.probe = Probe(cls.session)
        cls.x = X(cls.session, cls.probe)

    @classmethod
    def tearDownClass(cls):
        cls.session.stop()

    def start_program(self, exe=PROGRAM, args=(), **tracing):
        program = Program(self.session, exe, args, **tracing)
        self.addCleanup(program.kill)
        return program

    def open_settings(self, **tracing):
        """Starts the program and waits until its settings window is up and active."""
        program = self.start_program(**tracing)
        # Starting a Wine process takes many seconds on a loaded machine.
        window = wait_for(lambda: self.probe.find(SETTINGS_TITLE), 60)
        if window is None:
            state = ("is still running" if program.running()
                     else f"ended with code {program.process.returncode}")
            # Ended now, lest its window show late over the next case's.
            program.kill()
            self.fail(f"the settings window did not appear; the program {state}")
        xid = self.x.window(SETTINGS_TITLE)
        self.assertIsNotNone(xid, "the settings window is not mapped")
        self.x.activate(xid)
        return program, window, xid

    def cover(self, x, y, w, h):
        """Puts another program's always-on-top window over the area, in the
        foreground, for the rest of the test; returns its handle."""
        process, hwnd = self.probe.cover(x, y, w, h)
        self.addCleanup(self.close_input, process)
        self.assertIsNotNone(hwnd, "the covering window did not open")
        return hwnd

    @staticmethod
    def close_input(process):
        """Closes the standing helper's input, which ends it, and waits for its end."""
        process.stdin.close()
        try:
            process.wait(timeout=15)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
        process.stdout.close()

    def control(self, window, text=None, cls=None):
        for child in self.probe.children(window["hwnd"]):
            if (text is None or child["text"] == text) and (cls is None or child["cls"] == cls):
                return child
        return None

    def click_control(self, window, text=None, cls=None):
        """Clicks the middle of the window's control that shows the text (or
        is of the class), wherever the window and its scale have put it."""
        control = self.control(window, text, cls)
        self.assertIsNotNone(control, f"no control {text or cls}")
        self.click_middle(window, control)
        return control

    def click_middle(self, window, control):
        """Clicks the middle of a control of the window, as the probe listed it."""
        ox, oy = origin(window)
        left, top, width, height = control["rect"]
        self.x.click(ox + left + width // 2, oy + top + height // 2)

    def focused(self, window):
        return (self.probe.focus(window["hwnd"]) or {}).get("focus")

    def press_handled(self, window, vk, *keys):
        """Presses keys and waits until the window's thread has handled the
        key vk among them; for checks that a key does nothing."""
        self.assertTrue(self.probe.handled(window["hwnd"], vk, lambda: self.x.key(*keys)),
                        f"the program did not take {' '.join(keys)}, or stopped answering")
