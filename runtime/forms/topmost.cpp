#include "runtime/forms/topmost.h"

#include "runtime/forms/loaded_windows.h"
#include "runtime/forms/window.h"
#include "runtime/process/ending.h"
#include "runtime/system/wine.h"

namespace rt {

namespace {

constexpr UINT InPlace = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;

bool IsTopmost(HWND window) {
    return (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

void PutOnTop(HWND window) {
    // Wine keeps a z-order list of its own, and HWND_TOPMOST for a window
    // that the list has first already changes nothing on the X screen, even
    // where another program's window has been raised over it there. Going
    // behind its neighbour, itself topmost so that the window never leaves
    // the band, and then to the top restacks it for real. Windows shows the
    // z-order it lists, so there the first move would only put the window
    // behind its neighbour for a moment at every foreground change: it is
    // made under Wine alone.
    if (RunningUnderWine() && GetWindow(window, GW_HWNDPREV) == nullptr) {
        if (HWND next = GetWindow(window, GW_HWNDNEXT); next != nullptr && IsTopmost(next)) {
            SetWindowPos(window, next, 0, 0, 0, 0, InPlace);
        }
    }
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, InPlace);
}

void CALLBACK OnForegroundChanged(HWINEVENTHOOK hook, DWORD, HWND, LONG, LONG, DWORD, DWORD) {
    if (Window* window = LoadedWindowByHook(hook)) {
        ReassertAlwaysOnTop(*window);
    }
}

// EVENT_SYSTEM_FOREGROUND is the one notice of every foreground change,
// whichever program makes it. Out of context, the system delivers it through
// this thread's message loop, so no DLL is injected anywhere and no other
// thread is needed. The thread's own changes are left out: its windows are
// the program's, and none of them is to be kept below the overlay.
UniqueWinEventHook HearForegroundChanges() {
    return UniqueWinEventHook(SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND,
                                              nullptr, OnForegroundChanged, 0, 0,
                                              WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNTHREAD));
}

} // namespace

void SetAlwaysOnTop(Window& window, bool onTop) {
    window.alwaysOnTop = onTop;
    if (!onTop) {
        window.foregroundHook.reset();
        SetWindowPos(window.hwnd, HWND_NOTOPMOST, 0, 0, 0, 0, InPlace);
        return;
    }
    if (!window.foregroundHook) {
        window.foregroundHook = HearForegroundChanges();
    }
    PutOnTop(window.hwnd);
}

void ReassertAlwaysOnTop(Window& window) {
    // Once the program has begun to end, the fatal report is the window that
    // must stay in view.
    if (window.alwaysOnTop && !EventsMuted()) {
        PutOnTop(window.hwnd);
    }
}

} // namespace rt
