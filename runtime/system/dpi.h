#pragma once
#include <windows.h>

// The display scale of windows and screens. The program declares itself
// per-monitor aware in its manifest, so the system scales nothing for it:
// the runtime scales what it draws itself, and every coordinate it reads or
// writes is a physical pixel. The DPI functions of Windows 8.1 and 10 are
// bound at run time, with the screen's LOGPIXELSY as the answer where they
// are missing (Windows 7 and 8 have one DPI for every screen).
namespace rt {

// The DPI the system was started with, which stock fonts follow.
int SystemDpi();
// The DPI of the primary monitor.
int PrimaryMonitorDpi();
// The DPI of the monitor a window lies on.
int WindowDpi(HWND window);
// The DPI of the monitor under a point of the screen, or of the one nearest
// to it; a test may put screens of its own in its place.
extern int (*PointDpi)(POINT point);
// A system metric (SM_CXICON, ...) for a window at `dpi`.
int SystemMetricAtDpi(int index, int dpi);

} // namespace rt
