#include "runtime/controls/controls.h"

namespace rt {

HWND CreateButton(HWND parent, const ControlData& data, const Geometry& at, HFONT font) {
    return CreateSystemControl(
        parent, L"BUTTON", data.text,
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_CENTER | BS_VCENTER, 0, at, font);
}

} // namespace rt
