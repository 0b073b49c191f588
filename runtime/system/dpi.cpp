/*
 * Answers each DPI question with the newest system function that can be bound at run time, falling
 * back step by step: from a window to its nearest monitor, from a monitor to the screen DC's
 * LOGPIXELSY, and from that to BaseDpi. The optional functions go through TryResolved, so a system
 * without them gets the fallback and no report. PointDpi is a function pointer that starts at the
 * monitor lookup and can be assigned another.
 */
#include "runtime/system/dpi.h"

#include "runtime/system/bound_function.h"
#include "runtime/system/dpi_scale.h"
#include "runtime/system/handles.h"

namespace rt {

namespace {

// Windows 10 1607 and later.
BoundFunction g_dpiForWindow{"user32.dll", "GetDpiForWindow"};
BoundFunction g_metricsForDpi{"user32.dll", "GetSystemMetricsForDpi"};
// Windows 8.1 and later.
BoundFunction g_dpiForMonitor{"shcore.dll", "GetDpiForMonitor"};

constexpr int EffectiveDpi = 0; // MDT_EFFECTIVE_DPI

int MonitorDpi(HMONITOR monitor) {
    using Signature = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    if (const auto forMonitor = TryResolved<Signature>(g_dpiForMonitor)) {
        UINT x = 0;
        UINT y = 0;
        // Only the vertical DPI is used; a failed call or a zero answer falls back to the system
        // DPI.
        if (SUCCEEDED(forMonitor(monitor, EffectiveDpi, &x, &y)) && y > 0) {
            return static_cast<int>(y);
        }
    }
    return SystemDpi();
}

int MonitorDpiAt(POINT point) {
    return MonitorDpi(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST));
}

} // namespace

int (*PointDpi)(POINT point) = MonitorDpiAt;

int SystemDpi() {
    const WindowDc screen(nullptr);
    // A screen DC that cannot be had, or a zero answer from it, gives BaseDpi.
    const int dpi = screen.Get() != nullptr ? GetDeviceCaps(screen.Get(), LOGPIXELSY) : 0;
    return dpi > 0 ? dpi : BaseDpi;
}

int PrimaryMonitorDpi() {
    return MonitorDpi(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY));
}

int WindowDpi(HWND window) {
    using Signature = UINT(WINAPI*)(HWND);
    if (const auto forWindow = TryResolved<Signature>(g_dpiForWindow)) {
        if (const UINT dpi = forWindow(window); dpi > 0) {
            return static_cast<int>(dpi);
        }
    }
    // A zero answer falls back to the monitor nearest the window.
    return MonitorDpi(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
}

int SystemMetricAtDpi(int index, int dpi) {
    using Signature = int(WINAPI*)(int, UINT);
    if (const auto forDpi = TryResolved<Signature>(g_metricsForDpi)) {
        return forDpi(index, static_cast<UINT>(dpi));
    }
    // Before Windows 10 the metrics follow the system's DPI, as every window does.
    return GetSystemMetrics(index);
}

} // namespace rt
