#include "runtime/controls/controls.h"

#include "runtime/access/accessible.h"

namespace rt {

namespace {

// Windows' proxy already calls a push button one; Wine's calls it a client
// area, which a screen reader does not announce as something to press.
class PushButtonAnswers final : public AccessibleAnswers {
  public:
    LONG Role(HWND, LONG) const override { return ROLE_SYSTEM_PUSHBUTTON; }
};

const PushButtonAnswers g_pushButton{};

} // namespace

HWND CreateButton(HWND parent, const ControlData& data, const Geometry& at, HFONT font) {
    HWND button = CreateSystemControl(
        parent, L"BUTTON", data.text,
        ControlStyle | WS_TABSTOP | BS_PUSHBUTTON | BS_CENTER | BS_VCENTER, 0, at, font);
    if (button != nullptr) {
        MakeAccessible(button, g_pushButton);
    }
    return button;
}

} // namespace rt
