#pragma once
#include <windows.h>

#include "runtime/picture/color.h"

namespace rt {

// A button-like control that shows its color; a click (or Space, F4,
// Alt+Down) drops a palette below it. The value changes only when a choice
// is confirmed.
HWND CreateColorPicker(HWND parent, int left, int top, int width, int height, Color initial,
                       int dpi, HFONT font);
// The picker draws itself, and its palette, at a new scale.
void RescaleColorPicker(HWND picker, int dpi, HFONT font);
Color ColorPickerValue(HWND picker);

} // namespace rt
