"""Mouse clicks through the X server's XTEST extension, and the times at which
the server stamped them.

A double-click is two clicks whose presses the server stamps less than the
double-click time apart: Wine takes the time of each click from the X event.
The gap is left to the server, which spaces the second click from the first
itself, and the stamps are read back as the server sent them to every client
(XInput 2 raw events), so that a test can tell a double-click that load
stretched into two single clicks from one that the program ignored.
"""

import ctypes
import ctypes.util
import select
import time

_x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
_xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
_xi = ctypes.CDLL(ctypes.util.find_library("Xi") or "libXi.so.6")

GENERIC_EVENT = 35
XI_RAW_BUTTON_PRESS = 15
XI_ALL_MASTER_DEVICES = 1


class _Cookie(ctypes.Structure):  # XGenericEventCookie
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("extension", ctypes.c_int),
                ("evtype", ctypes.c_int), ("cookie", ctypes.c_uint), ("data", ctypes.c_void_p)]


class _Event(ctypes.Union):  # XEvent
    _fields_ = [("cookie", _Cookie), ("pad", ctypes.c_long * 24)]


class _RawEvent(ctypes.Structure):  # the leading fields of XIRawEvent
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("extension", ctypes.c_int),
                ("evtype", ctypes.c_int), ("time", ctypes.c_ulong), ("deviceid", ctypes.c_int),
                ("sourceid", ctypes.c_int), ("detail", ctypes.c_int)]


class _EventMask(ctypes.Structure):  # XIEventMask
    _fields_ = [("deviceid", ctypes.c_int), ("mask_len", ctypes.c_int),
                ("mask", ctypes.POINTER(ctypes.c_ubyte))]


_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XDefaultRootWindow.restype = ctypes.c_ulong
_x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x11.XQueryExtension.argtypes = [ctypes.c_void_p, ctypes.c_char_p,
                                 *[ctypes.POINTER(ctypes.c_int)] * 3]
_x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
_x11.XPending.argtypes = [ctypes.c_void_p]
_x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_Event)]
_x11.XGetEventData.argtypes = [ctypes.c_void_p, ctypes.POINTER(_Cookie)]
_x11.XFreeEventData.argtypes = [ctypes.c_void_p, ctypes.POINTER(_Cookie)]
_x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
_x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
_xi.XIQueryVersion.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                               ctypes.POINTER(ctypes.c_int)]
_xi.XISelectEvents.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_EventMask),
                               ctypes.c_int]
_xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                       ctypes.c_ulong]


class _Connection:
    """A connection to the display that hears every button press as the
    server stamps it."""

    def __init__(self, display):
        self.dpy = _x11.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError(f"cannot open display {display}")
        opcode, first_event, first_error = ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
        major, minor = ctypes.c_int(2), ctypes.c_int(2)
        if (not _x11.XQueryExtension(self.dpy, b"XInputExtension", ctypes.byref(opcode),
                                     ctypes.byref(first_event), ctypes.byref(first_error))
                or _xi.XIQueryVersion(self.dpy, ctypes.byref(major), ctypes.byref(minor)) != 0):
            self.close()
            raise RuntimeError(f"display {display} has no XInput 2")
        self.opcode = opcode.value
        bits = (ctypes.c_ubyte * 4)()
        bits[XI_RAW_BUTTON_PRESS >> 3] |= 1 << (XI_RAW_BUTTON_PRESS & 7)
        mask = _EventMask(XI_ALL_MASTER_DEVICES, len(bits), bits)
        _xi.XISelectEvents(self.dpy, _x11.XDefaultRootWindow(self.dpy), ctypes.byref(mask), 1)
        _x11.XSync(self.dpy, False)

    def close(self):
        _x11.XCloseDisplay(self.dpy)

    def click(self, button, delay_ms=0):
        """Queues a press and a release; the server takes the press delay_ms
        after the request before it."""
        _xtst.XTestFakeButtonEvent(self.dpy, button, True, delay_ms)
        _xtst.XTestFakeButtonEvent(self.dpy, button, False, 0)

    def press_times(self, button, count, timeout=30):
        """The server's times, in ms, of the next `count` presses of the button."""
        _x11.XSync(self.dpy, False)
        times, deadline = [], time.monotonic() + timeout
        event = _Event()
        while len(times) < count:
            if not _x11.XPending(self.dpy):
                left = deadline - time.monotonic()
                if left <= 0:
                    raise RuntimeError(f"the X server reported {len(times)} of {count} presses")
                select.select([_x11.XConnectionNumber(self.dpy)], [], [], left)
                continue
            _x11.XNextEvent(self.dpy, ctypes.byref(event))
            cookie = event.cookie
            if (cookie.type != GENERIC_EVENT or cookie.extension != self.opcode
                    or not _x11.XGetEventData(self.dpy, ctypes.byref(cookie))):
                continue
            raw = ctypes.cast(cookie.data, ctypes.POINTER(_RawEvent)).contents
            if raw.evtype == XI_RAW_BUTTON_PRESS and raw.detail == button:
                times.append(raw.time)
            _x11.XFreeEventData(self.dpy, ctypes.byref(cookie))
        return times


def click(display, button, count, gap_ms):
    """Clicks the button `count` times where the pointer is, the presses
    gap_ms apart by the server's clock, and returns the gaps between the
    presses as the server stamped them, once it has taken every event."""
    connection = _Connection(display)
    try:
        for n in range(count):
            connection.click(button, gap_ms if n else 0)
        times = connection.press_times(button, count)
    finally:
        connection.close()
    # The server's clock is 32 bits of milliseconds, and wraps.
    return [(later - earlier) & 0xFFFFFFFF for earlier, later in zip(times, times[1:])]
