#include "runtime/controls/controls.h"

namespace rt {

HWND CreateLabel(HWND parent, const ControlData& data, const Geometry& at, HFONT font) {
    // SS_NOPREFIX shows an ampersand as itself. A single-line label is
    // centred vertically by SS_CENTERIMAGE; a wrapping one starts at its top.
    DWORD style = ControlStyle | SS_LEFT | SS_NOPREFIX;
    if (!data.wraps) {
        style |= SS_CENTERIMAGE;
    }
    return CreateSystemControl(parent, L"STATIC", data.text, style, 0, at, font);
}

} // namespace rt
