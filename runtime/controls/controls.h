#pragma once
#include <windows.h>

#include "runtime/controls/control_data.h"
#include "runtime/system/handles.h"

namespace rt {

// What a control takes from the window it sits in: the window's display
// scale, and the GUI font made for it.
struct DisplayScale {
    int dpi;
    HFONT guiFont;
};

// Creates a control of any kind as a child of a form window, at its stored
// place scaled to the window's DPI and with its stored settings. None when
// the system refuses.
HWND CreateControl(HWND parent, const ControlData& data, const DisplayScale& scale);
// Gives a control its window's new scale: its fonts and what it draws
// itself follow; `move` puts it at its stored place at the new scale too.
void RescaleControl(HWND control, const ControlData& data, const DisplayScale& scale, bool move);

// The system's default GUI font, which controls without a font of their own
// show, at `dpi`: none when the stock font has that height already.
UniqueFont GuiFontAtDpi(int dpi);
// The stock default GUI font itself.
HFONT StockGuiFont();

// The style every control starts from. Overlapping controls clip each
// other, so the one stored earlier, which lies higher in the stacking order,
// is the one that shows; given at creation, the clipping costs no style
// change afterwards, which under Wine is a round trip to the window server
// and two messages through every subclass.
inline constexpr DWORD ControlStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;

HWND CreateLabel(HWND parent, const ControlData& data, const Geometry& at, HFONT font);
HWND CreateEditBox(HWND parent, const ControlData& data, const Geometry& at,
                   const DisplayScale& scale);
HWND CreateButton(HWND parent, const ControlData& data, const Geometry& at, HFONT font);
HWND CreateCanvas(HWND parent, const ControlData& data, const Geometry& at);

// A child window of a system class, at `at`, showing its text in `font`
// (none: the control gives itself its font).
HWND CreateSystemControl(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style,
                         DWORD exStyle, const Geometry& at, HFONT font);
// An edit box takes a new scale: its own font, if it has one, is made again.
void RescaleEditBox(HWND edit, const DisplayScale& scale);

} // namespace rt
