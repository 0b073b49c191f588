"""Reads Wine's traces of window-surface flushes: which lines flush the whole
of a window. Kept apart from bench/flushes.py, which runs the programs, so
that it can be tested without Wine."""

import re

# The channel that traces a flush, by Wine's major version. Wine 8 traces it
# in the X11 driver, with the surface's size and the part flushed (bounds):
#   trace:bitblt:x11drv_surface_flush flushing 0x82672210 1920x1088 bounds (0,0)-(1920,1080) bits ...
# Wine 10 in win32u, with the surface's place on the screen and the part
# flushed (dirty):
#   trace:win:window_surface_flush Flushing hwnd 0x2009a, surface 0x55d0... (0,0)-(1920,1152),
#   bounds (0,0)-(1920,1080), dirty (0,0)-(1920,1080)
# Both give the surface more rows than the window has, 1088 and 1152 for 1080.
CHANNELS = {8: "+bitblt", 10: "+win"}
RECT = r"\((-?\d+),(-?\d+)\)-\((-?\d+),(-?\d+)\)"
WINE8_FLUSH = re.compile(rf"x11drv_surface_flush flushing \S+ (\d+)x(\d+) bounds {RECT}")
WINE10_FLUSH = re.compile(rf"window_surface_flush Flushing .*?surface \S+ {RECT}.*?dirty {RECT}")


def flushed_whole(line, width, height):
    """Whether a trace line flushes the whole of a window of width x height
    pixels at the surface's top-left corner."""
    match = WINE8_FLUSH.search(line)
    if match:
        w, h, left, top, right, bottom = map(int, match.groups())
    else:
        match = WINE10_FLUSH.search(line)
        if not match:
            return False
        x0, y0, x1, y1, left, top, right, bottom = map(int, match.groups())
        w, h = x1 - x0, y1 - y0
    return (w >= width and h >= height and left <= 0 and top <= 0 and right >= width
            and bottom >= height)


def whole_flushes(lines, width, height):
    """How many trace lines flush a width x height window whole."""
    return sum(flushed_whole(line, width, height) for line in lines)
