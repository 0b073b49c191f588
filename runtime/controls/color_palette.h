#pragma once
#include <windows.h>

#include "runtime/system/handles.h"

// The palette that a colour picker drops below itself: forty colours in a
// grid and the "其它颜色..." entry, for the mouse and the keyboard. It tells
// its picker what the user did with the messages below; the picker owns it
// and closes it.
namespace rt {

// A colour was chosen (wParam: the COLORREF).
inline constexpr UINT PaletteChoseColor = WM_USER + 10;
// "其它颜色..." was chosen: the picker opens the full colour dialog.
inline constexpr UINT PaletteWantsOtherColor = WM_USER + 11;
// The palette is to close without a choice (wParam: TRUE when the focus goes
// back to the picker, FALSE when another window has taken the activation).
inline constexpr UINT PaletteDismissed = WM_USER + 12;
// The palette window is gone (wParam: its handle), however it was destroyed.
inline constexpr UINT PaletteDestroyed = WM_USER + 13;

// Opens the palette below the picker, active, with `current` marked and
// highlighted, laid out for `dpi` and writing in `font`.
UniqueWindow OpenPalette(HWND picker, COLORREF current, int dpi, HFONT font);

} // namespace rt
