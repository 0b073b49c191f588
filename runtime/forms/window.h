#pragma once
#include <windows.h>

#include <optional>
#include <vector>

#include "runtime/controls/controls.h"
#include "runtime/forms/form_data.h"
#include "runtime/forms/placement.h"
#include "runtime/picture/background.h"
#include "runtime/system/handles.h"
#include "runtime/tray/tray_icon.h"

namespace rt {

// A live control of a loaded window; the window destroys it with itself.
struct Control {
    const ControlData* data;
    HWND hwnd;
    // Once the program has placed or sized the control itself, that geometry
    // is the program's, in physical pixels: a new display scale no longer
    // moves it.
    bool placedByProgram = false;
};

// A window loaded from its form data: the live window, its controls and the
// settings that the runtime keeps beside them. The window owns it from its
// first message to its last.
class Window {
  public:
    explicit Window(const WindowData& form) : form(form) {}
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    const WindowData& form;
    HWND hwnd = nullptr;
    UniqueWindow owner; // the invisible tool window that keeps it off the taskbar
    std::vector<Control> controls;
    // The display scale the window is laid out at, and the GUI font made for
    // it (none: the stock font has the right height).
    int dpi = 0;
    UniqueFont guiFont;
    // Once the program has written the window's own place or size, that is
    // the program's, in physical pixels: a new display scale no longer moves
    // the window, and it keeps them through what the window system does
    // (placement.h).
    Placement placement;
    bool firstActivated = false;
    HWND lastFocus = nullptr;
    bool alwaysOnTop = false;
    UniqueWinEventHook foregroundHook; // tells an always-on-top window of foreground changes
    Background background;
    // What the window's surface is known to show until its next paint, or
    // until it is moved, sized or hidden, which may give it a new surface.
    std::optional<SolidArea> surfaceShows;
    TrayIcon tray;
};

// Loads a window from its form data: creates it hidden with its controls,
// runs its created handler, then shows it if its form says so (which
// activates it and runs its first-activated handler). None when the window
// or one of its controls cannot be created.
Window* LoadWindow(const WindowData& form);

// The scale that the window's controls follow.
DisplayScale ScaleOf(const Window& window);

// Lays the window out again at a new DPI, in the outer rectangle the system
// suggests; its controls keep their texts, values and the focus.
void RescaleWindow(Window& window, int dpi, const RECT& suggested);

// The control of that name. The names come from the form's own table, so a
// name the form lacks is a programming error: it is reported as a run-time
// error rather than left to crash.
Control& ControlOf(Window& window, ControlName name);
Control* FindControlByHandle(Window& window, HWND hwnd);
// The label that the form names as the control's caption, or none.
HWND CaptionOf(Window& window, HWND control);
// Forgets a control whose window is being destroyed.
void RemoveControl(Window& window, HWND hwnd);

} // namespace rt
