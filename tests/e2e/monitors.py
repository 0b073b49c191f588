"""Several monitors on a real X server: Xorg with its dummy video driver, one
RandR output per monitor, laid out and changed at run time with xrandr.
Xvfb has one output, so Wine shows a program one monitor on it whatever its
screens; the dummy driver has sixteen (DUMMY0 to DUMMY15).

Layouts are given in Windows' virtual-screen coordinates, the primary
monitor (the first) at (0, 0) and the others around it, at negative
coordinates too. X root coordinates start at the layout's top-left corner
instead; `Session.to_root` converts."""

import os
import re
import subprocess
import time
from dataclasses import dataclass
from pathlib import Path

from session import Session

# Big enough for every layout of the tests, small enough for the dummy
# driver's video memory (VideoRam, in KiB, at 4 bytes a pixel).
VIRTUAL = (8192, 4096)

XORG_CONFIG = f"""\
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam {VIRTUAL[0] * VIRTUAL[1] * 4 // 1024 + 65536}
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0 - 1000.0
  VertRefresh 5.0 - 200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual {VIRTUAL[0]} {VIRTUAL[1]}
  EndSubSection
EndSection
"""


@dataclass(frozen=True)
class Monitor:
    """A monitor at (x, y) of the virtual screen."""
    width: int
    height: int
    x: int = 0
    y: int = 0

    @property
    def rect(self):
        return (self.x, self.y, self.width, self.height)


class MonitorSession(Session):
    """A session whose X server has several monitors. `layout` is a list with
    one entry per output, a Monitor or None for an output that is off; the
    first is the primary and must be on."""

    def __init__(self, layout, **kwargs):
        super().__init__(layout[0].width, layout[0].height, **kwargs)
        self.layout = list(layout)
        self.shift = (0, 0)
        self.modes = set()

    @property
    def origin(self):
        return self.shift

    def virtual_screen(self):
        shown = [m for m in self.layout if m]
        left, top = min(m.x for m in shown), min(m.y for m in shown)
        right = max(m.x + m.width for m in shown)
        bottom = max(m.y + m.height for m in shown)
        return (left, top, right - left, bottom - top)

    def start_display(self):
        config = Path(self.scratch) / "xorg.conf"
        config.write_text(XORG_CONFIG)
        # An empty configuration folder: the machine's own snippets (input
        # drivers, other video cards) have no say in the tests' server.
        snippets = Path(self.scratch) / "xorg.conf.d"
        snippets.mkdir()
        # Xorg runs as root (the dummy driver needs no device, but the server
        # will not start otherwise); sudo passes the stop signal on to it, and
        # it keeps only the standard streams open, so the server writes its
        # display number to standard output.
        as_root = [] if os.geteuid() == 0 else ["sudo", "-n"]
        xorg = subprocess.Popen(
            [*as_root, "Xorg", "-config", str(config), "-configdir", str(snippets), "-noreset",
             "-nolisten", "tcp", "-logfile", str(Path(self.scratch) / "Xorg.log"),
             "-displayfd", "1"],
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
            start_new_session=True)
        self.processes.append(xorg)
        number = xorg.stdout.readline().decode().strip()
        xorg.stdout.close()
        if not number:
            raise RuntimeError("Xorg did not start: " + self.xorg_log_tail())
        display = ":" + number
        self.display = display
        self.env = dict(os.environ, DISPLAY=display)
        self.set_layout(self.layout)
        return display

    def xorg_log_tail(self):
        log = Path(self.scratch) / "Xorg.log"
        return log.read_text(errors="replace")[-2000:] if log.exists() else "(no log)"

    def xrandr(self, *args):
        return subprocess.run(["xrandr", *map(str, args)], env=self.env,
                              stdin=subprocess.DEVNULL, capture_output=True, text=True,
                              timeout=60, check=True).stdout

    def ensure_mode(self, output, width, height):
        """Gives the output a mode of that size; one that the server lacks is
        made from the standard timings that gtf computes, at the exact size
        (gtf rounds the width up to a multiple of 8: 1366 becomes 1368)."""
        name = f"{width}x{height}"
        if (output, name) in self.modes:
            return name
        listing = self.xrandr("--query")
        block = re.search(rf"^{output} .*?(?=^\S)", listing + "\nEND", re.S | re.M)
        if not block or not re.search(rf"^\s+{name}\s", block.group(0), re.M):
            if not re.search(rf"^\s+{name}\s", listing, re.M):
                gtf = subprocess.run(["gtf", str(width), str(height), "60"], capture_output=True,
                                     text=True, timeout=30, check=True).stdout
                timings = re.search(r'Modeline\s+"[^"]+"\s+(.*)', gtf).group(1).split()
                timings[1], timings[5] = str(width), str(height)
                self.xrandr("--newmode", name, *timings)
            self.xrandr("--addmode", output, name)
        self.modes.add((output, name))
        return name

    def set_layout(self, layout, keep_root=False):
        """Lays the monitors out (None: that output off) and waits until the X
        server lists every monitor of the layout: a program started or asked
        sooner may read the old layout. The X root starts at the layout's
        top-left corner; with keep_root the monitors that stay keep their root
        coordinates, as when a monitor is switched off."""
        self.layout = list(layout)
        shown = [m for m in self.layout if m]
        if not keep_root:
            self.shift = (-min(m.x for m in shown), -min(m.y for m in shown))
        args = []
        for index, monitor in enumerate(self.layout):
            output = f"DUMMY{index}"
            if monitor is None:
                args += ["--output", output, "--off"]
                continue
            x, y = monitor.x + self.shift[0], monitor.y + self.shift[1]
            if x < 0 or y < 0:
                raise ValueError(f"{monitor} lies left of or above the X root")
            mode = self.ensure_mode(output, monitor.width, monitor.height)
            args += ["--output", output, "--mode", mode, "--pos", f"{x}x{y}"]
            if index == 0:
                args.append("--primary")
        self.xrandr(*args)
        expected = self.expected_listing()
        if not self.wait_for(lambda: self.listed_monitors() == expected, 30):
            raise RuntimeError(f"the X server lists {self.listed_monitors()}, not {expected}")

    def adopt(self, layout):
        """Takes on a layout that Windows has set (its display settings): the
        X root then starts at the layout's top-left corner, which the primary
        monitor's root position tells once the X server lists every monitor."""
        self.layout = list(layout)
        count = len([m for m in self.layout if m])
        if not self.wait_for(lambda: len(self.listed_monitors()) == count, 30):
            raise RuntimeError(f"the X server lists {self.listed_monitors()}, not {layout}")
        primary = next(m for m in self.listed_monitors() if m[0] == "DUMMY0")
        self.shift = (primary[3] - self.layout[0].x, primary[4] - self.layout[0].y)

    def expected_listing(self):
        """The monitors as `xrandr --listmonitors` should list the layout."""
        return sorted((f"DUMMY{i}", m.width, m.height, m.x + self.shift[0], m.y + self.shift[1])
                      for i, m in enumerate(self.layout) if m)

    def listed_monitors(self):
        """The monitors as `xrandr --listmonitors` gives them: (output, width,
        height, root x, root y)."""
        monitors = []
        for line in self.xrandr("--listmonitors").splitlines()[1:]:
            match = re.search(r"(\d+)/\d+x(\d+)/\d+\+(\d+)\+(\d+)\s+(\S+)$", line)
            if match:
                w, h, x, y, name = match.groups()
                monitors.append((name, int(w), int(h), int(x), int(y)))
        return sorted(monitors)

    def expected_rects(self):
        """The monitors' rectangles as Windows should list them, sorted."""
        return sorted(m.rect for m in self.layout if m)


def wait_until_wine_sees(probe, session, timeout=60):
    """Waits until Windows' own list of monitors, as a new process reads it,
    is the session's layout; True when it is."""
    def matches():
        read = probe.fields("monitors")
        rows = (read or {}).get("monitor", [])
        rows = [rows] if isinstance(rows, str) else rows
        return sorted(tuple(int(v) for v in row.split(",")[:4]) for row in rows) == \
            session.expected_rects()
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if matches():
            return True
        time.sleep(0.2)
    return False
