#pragma once
#include <cstdint>

// Every private window message of the program, each named once here. They
// follow one another from WM_APP + 1, so no two can be equal, whichever
// window they are sent to; only the notification area's callback has a
// value fixed from outside, and the sequence must stay below it. The range
// from WM_APP on belongs to the program for every window class, where
// WM_USER values mean something to the system's own controls.
namespace rt {

inline constexpr unsigned AppMessageBase = 0x8000; // WM_APP

enum PrivateMessage : unsigned {
    // Asked of a control's parent when a client asks for the control: the
    // label whose text names the control (wParam: the control), or 0 when
    // none does.
    CaptionQuery = AppMessageBase + 1,
    // Asks an edit box's subclass to take a new scale (wParam: the DPI,
    // lParam: the GUI font).
    EditRescale,
    // From a colour palette to its picker: a colour was chosen (wParam: the
    // COLORREF).
    PaletteChoseColor,
    // "其它颜色..." was chosen: the picker opens the full colour dialog.
    PaletteWantsOtherColor,
    // The palette is to close without a choice (wParam: TRUE when the focus
    // goes back to the picker, FALSE when another window has taken the
    // activation).
    PaletteDismissed,
    // The palette window is gone (wParam: its handle), however it was destroyed.
    PaletteDestroyed,
    // Posted by a palette to itself: close unless the activation came back.
    PaletteDismissLater,
    // Asks an always-on-top window to go back to the top of the topmost band.
    ReassertOnTop,
    EndOfSequence,

    // The message in which the notification area reports mouse and keyboard
    // actions on a window's icon (WM_APP + 100).
    TrayCallbackMessage = AppMessageBase + 100,
};

static_assert(EndOfSequence <= TrayCallbackMessage,
              "the private messages run into the notification area's callback");

// Every timer of the program's windows, each named once here, so that no two
// share an identifier on one window.
enum PrivateTimer : std::uintptr_t {
    // Adds again an icon the shell refused, while it is missing.
    TrayRetryTimer = 1,
    // The next look at the monitors while a window settles after a change.
    DisplaySettleTimer,
};

} // namespace rt
