#pragma once
#include <windows.h>

#include "runtime/system/handles.h"
#include "runtime/system/messages.h"

// The palette that a colour picker drops below itself: forty colours in a
// grid and the "其它颜色..." entry, for the mouse and the keyboard. It tells
// its picker what the user did with the messages below; the picker owns it
// and closes it (PaletteChoseColor, ... in runtime/system/messages.h).
namespace rt {

// Opens the palette below the picker, active, with `current` marked and
// highlighted, laid out for `dpi` and writing in `font`.
UniqueWindow OpenPalette(HWND picker, COLORREF current, int dpi, HFONT font);

} // namespace rt
