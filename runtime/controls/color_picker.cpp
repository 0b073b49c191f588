#include "runtime/controls/color_picker.h"

#include <commdlg.h>

#include <array>
#include <memory>
#include <string>
#include <utility>

#include "runtime/access/accessible.h"
#include "runtime/controls/color_palette.h"
#include "runtime/controls/color_words.h"
#include "runtime/controls/controls.h"
#include "runtime/system/bound_function.h"
#include "runtime/system/dpi_scale.h"
#include "runtime/system/handles.h"
#include "runtime/system/window_class.h"

namespace rt {

namespace {

constexpr wchar_t PickerClass[] = L"rt.ColorPicker";

// The colour dialog's library is bound when the dialog is first asked for:
// loading it at start-up would bring in the printing libraries it depends on
// for every run, though most runs never open the dialog.
BoundFunction g_chooseColor{"comdlg32.dll", "ChooseColorW"};

BOOL ChooseColorDialog(CHOOSECOLORW* dialog) {
    return Resolved<BOOL(WINAPI*)(CHOOSECOLORW*)>(g_chooseColor)(dialog);
}

// Layout at 96 dpi: the swatch sits inside the focus rectangle, the arrow
// right of it.
constexpr int FocusInset = 3;
constexpr int ContentInset = 5;
constexpr int ArrowWidth = 9;
constexpr int ArrowGap = 3;
constexpr int ArrowHeadWidth = 7;

constexpr std::array<COLORREF, 16> WhiteColors() {
    std::array<COLORREF, 16> colors{};
    colors.fill(RGB(0xFF, 0xFF, 0xFF));
    return colors;
}

// The system colour dialog reads and writes these; they live for the process so
// that custom colours survive from one opening to the next.
std::array<COLORREF, 16> g_customColors = WhiteColors();

struct Picker {
    COLORREF value;
    int dpi;
    HFONT font; // the window's GUI font, for the palette
    UniqueWindow palette;
    bool swallowClick = false;
};

// A screen reader hears a button that drops a list, and the colour in words.
class PickerAnswers final : public AccessibleAnswers {
  public:
    LONG Role(HWND, LONG) const override { return ROLE_SYSTEM_BUTTONDROPDOWN; }
    bool Value(HWND window, LONG, std::wstring& value) const override {
        const Picker* picker = StateOf<Picker>(window, PickerClass);
        if (picker == nullptr) {
            return false;
        }
        value = ColorWords(picker->value);
        return true;
    }
};

const PickerAnswers g_pickerAnswers{};

HBRUSH DcBrush(HDC dc, COLORREF color) {
    SetDCBrushColor(dc, color);
    return static_cast<HBRUSH>(GetStockObject(DC_BRUSH));
}

void DrawSwatch(HDC dc, RECT area, COLORREF color, int frameColor) {
    FrameRect(dc, &area, GetSysColorBrush(frameColor));
    InflateRect(&area, -1, -1);
    FillRect(dc, &area, DcBrush(dc, color));
}

void DrawArrow(HDC dc, const RECT& area, int color, int dpi) {
    const int width = ScaleToDpi(ArrowHeadWidth, dpi);
    const int left = (area.left + area.right - width) / 2;
    const int top = (area.top + area.bottom) / 2 - ScaleToDpi(2, dpi);
    for (int row = 0; row <= width / 2; ++row) {
        const RECT line{left + row, top + row, left + width - row, top + row + 1};
        FillRect(dc, &line, GetSysColorBrush(color));
    }
}

bool ShowsFocus(HWND window) {
    return GetFocus() == window &&
           (SendMessageW(window, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) == 0;
}

void Paint(HWND window, const Picker& picker) {
    PaintScope paint(window);
    const HDC dc = paint.Dc();
    const bool pushed = picker.palette != nullptr;
    RECT client;
    GetClientRect(window, &client);
    DrawFrameControl(dc, &client, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));

    const int dpi = picker.dpi;
    RECT content = client;
    InflateRect(&content, -ScaleToDpi(ContentInset, dpi), -ScaleToDpi(ContentInset, dpi));
    if (pushed) {
        OffsetRect(&content, 1, 1);
    }
    const int arrowWidth = ScaleToDpi(ArrowWidth, dpi);
    RECT swatch = content;
    swatch.right -= arrowWidth + ScaleToDpi(ArrowGap, dpi);
    RECT arrow = content;
    arrow.left = arrow.right - arrowWidth;
    const bool enabled = IsWindowEnabled(window);
    DrawSwatch(dc, swatch, picker.value, enabled ? COLOR_3DDKSHADOW : COLOR_GRAYTEXT);
    DrawArrow(dc, arrow, enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT, dpi);

    if (ShowsFocus(window)) {
        RECT focus = client;
        InflateRect(&focus, -ScaleToDpi(FocusInset, dpi), -ScaleToDpi(FocusInset, dpi));
        DrawFocusRect(dc, &focus);
    }
}

void ClosePalette(HWND window, Picker& picker, bool refocus) {
    if (picker.palette == nullptr) {
        return;
    }
    // The focus moves first so that the activation goes back to the picker's
    // window, not to whichever window the system picks once the active
    // palette is destroyed.
    if (refocus) {
        SetFocus(window);
    }
    picker.palette.reset();
    InvalidateRect(window, nullptr, FALSE);
}

// Every confirmed choice is announced, the same colour chosen again included:
// the listener hears that the choice was taken.
void SetValue(HWND window, Picker& picker, COLORREF value) {
    picker.value = value;
    InvalidateRect(window, nullptr, FALSE);
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, window, OBJID_CLIENT, CHILDID_SELF);
}

void ChooseOtherColor(HWND window, Picker& picker) {
    // The dialog takes the activation, which would dismiss the palette in the
    // middle of this call; it is closed before the dialog opens instead.
    ClosePalette(window, picker, true);
    CHOOSECOLORW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = GetAncestor(window, GA_ROOT);
    dialog.rgbResult = picker.value;
    dialog.lpCustColors = g_customColors.data();
    dialog.Flags = CC_RGBINIT | CC_FULLOPEN;
    const bool chosen = ChooseColorDialog(&dialog);
    // The dialog ran a message loop of its own, in which anything may have
    // destroyed the picker, and its state with it.
    Picker* alive = StateOf<Picker>(window, PickerClass);
    if (alive == nullptr) {
        return;
    }
    if (chosen) {
        SetValue(window, *alive, dialog.rgbResult);
    }
    SetFocus(window);
}

void OpenPaletteOf(HWND window, Picker& picker) {
    if (picker.palette != nullptr) {
        return;
    }
    picker.palette = OpenPalette(window, picker.value, picker.dpi, picker.font);
    InvalidateRect(window, nullptr, FALSE);
}

// The keys of a drop-down list; Enter is not among them, since in this
// window Enter does nothing outside the text box.
bool OpensPalette(UINT message, WPARAM key, LPARAM flags) {
    if (message == WM_SYSKEYDOWN) {
        return key == VK_DOWN && (HIWORD(flags) & KF_ALTDOWN) != 0;
    }
    return key == VK_SPACE || key == VK_F4;
}

LRESULT MouseActivate(HWND window, Picker& picker, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = DefWindowProcW(window, WM_MOUSEACTIVATE, wParam, lParam);
    // A click on the picker while its palette is open deactivates the palette,
    // which closes it; the button-down that follows must not open it again.
    picker.swallowClick = picker.palette != nullptr && HIWORD(lParam) == WM_LBUTTONDOWN &&
                          (result == MA_ACTIVATE || result == MA_NOACTIVATE);
    return result;
}

LRESULT HandlePickerMessage(HWND window, Picker& picker, UINT message, WPARAM wParam,
                            LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        Paint(window, picker);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_UPDATEUISTATE:
        InvalidateRect(window, nullptr, FALSE);
        break;
    case WM_MOUSEACTIVATE:
        return MouseActivate(window, picker, wParam, lParam);
    case WM_LBUTTONDOWN:
        SetFocus(window);
        if (!std::exchange(picker.swallowClick, false)) {
            OpenPaletteOf(window, picker);
        }
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (OpensPalette(message, wParam, lParam)) {
            OpenPaletteOf(window, picker);
            return 0;
        }
        break;
    case PaletteChoseColor:
        SetValue(window, picker, static_cast<COLORREF>(wParam));
        ClosePalette(window, picker, true);
        return 0;
    case PaletteWantsOtherColor:
        ChooseOtherColor(window, picker);
        return 0;
    case PaletteDismissed:
        ClosePalette(window, picker, wParam != FALSE);
        return 0;
    case PaletteDestroyed:
        // Destroyed from elsewhere, as with its owner window: forgotten, not destroyed again.
        if (picker.palette.get() == reinterpret_cast<HWND>(wParam)) {
            static_cast<void>(picker.palette.release());
            InvalidateRect(window, nullptr, FALSE);
        }
        return 0;
    case WM_DESTROY:
        picker.palette.reset();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

HWND CreateColorPicker(HWND parent, int left, int top, int width, int height, Color initial,
                       int dpi, HFONT font) {
    HWND picker = CreateStatefulWindow<Picker, HandlePickerMessage>(
        PickerClass, CS_HREDRAW | CS_VREDRAW,
        std::make_unique<Picker>(Picker{initial, dpi, font, nullptr}), L"",
        {0, ControlStyle | WS_TABSTOP, left, top, width, height, parent});
    if (picker != nullptr) {
        MakeAccessible(picker, g_pickerAnswers);
    }
    return picker;
}

void RescaleColorPicker(HWND window, int dpi, HFONT font) {
    if (Picker* picker = StateOf<Picker>(window, PickerClass)) {
        // An open palette keeps the scale it was opened at; the next one has the new one.
        picker->dpi = dpi;
        picker->font = font;
        InvalidateRect(window, nullptr, FALSE);
    }
}

Color ColorPickerValue(HWND picker) {
    const Picker* state = StateOf<Picker>(picker, PickerClass);
    return state != nullptr ? state->value : 0;
}

} // namespace rt
