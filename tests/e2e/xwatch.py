"""Where an X window stands on the root window, followed as it moves: each
place it came to, in order, as the X server shows it.

Wine tells no other process of a window's moves (it raises no
EVENT_OBJECT_LOCATIONCHANGE across processes), and a window that a window
manager has taken in hears of its moves only through the manager's
synthetic events. So the window's place on the root window is read from the
server over and over, a hundred times a second, on a connection of its own:
a place that the window holds for longer than that is seen.
"""

import ctypes
import ctypes.util
import threading
import time

_x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XDefaultRootWindow.restype = ctypes.c_ulong
_x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x11.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                       ctypes.c_int, ctypes.c_int, ctypes.POINTER(ctypes.c_int),
                                       ctypes.POINTER(ctypes.c_int),
                                       ctypes.POINTER(ctypes.c_ulong)]
_x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
_x11.XSetErrorHandler.argtypes = [_ERROR_HANDLER]
_x11.XSetErrorHandler.restype = ctypes.c_void_p

# Xlib's own handler ends the process at the first error; a window that is
# destroyed while it is watched is no reason to end the tests.
_ignore_errors = _ERROR_HANDLER(lambda display, event: 0)
_x11.XSetErrorHandler(_ignore_errors)


class Places:
    """The places, as (x, y) of the root window, that an X window comes to
    while it is watched; a context manager."""

    def __init__(self, display, xid):
        self.display = display
        self.xid = int(xid, 16) if isinstance(xid, str) else xid
        self.places = []
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._watch, daemon=True)

    def __enter__(self):
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self._stop.set()
        self._thread.join()

    def _watch(self):
        dpy = _x11.XOpenDisplay(self.display.encode())
        if not dpy:
            raise RuntimeError(f"cannot open display {self.display}")
        try:
            root = _x11.XDefaultRootWindow(dpy)
            x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
            while not self._stop.is_set():
                if _x11.XTranslateCoordinates(dpy, self.xid, root, 0, 0, ctypes.byref(x),
                                              ctypes.byref(y), ctypes.byref(child)):
                    place = (x.value, y.value)
                    if not self.places or self.places[-1] != place:
                        self.places.append(place)
                time.sleep(0.01)
        finally:
            _x11.XCloseDisplay(dpy)

    def arrivals(self, place):
        """How many times the window came to the place after being elsewhere."""
        return sum(1 for before, now in zip(self.places, self.places[1:])
                   if now == place and before != place)
