/*
 * Builds a live child window from a control's stored data and keeps it in step with its window's
 * scale. CreateControl scales the stored geometry to the window's DPI and hands off to the creator
 * for the control's kind. RescaleControl can first move the control to its scaled place, then
 * passes the new font or DPI to each kind that uses them.
 */
#include "runtime/controls/controls.h"

#include "runtime/controls/color_picker.h"
#include "runtime/system/dpi.h"
#include "runtime/system/dpi_scale.h"

namespace rt {

namespace {

Geometry ScaledGeometry(const Geometry& g, int dpi) {
    return {ScaleToDpi(g.left, dpi), ScaleToDpi(g.top, dpi), ScaleToDpi(g.width, dpi),
            ScaleToDpi(g.height, dpi)};
}

HWND CreateOfKind(HWND parent, const ControlData& data, const Geometry& at,
                  const DisplayScale& scale) {
    switch (data.kind) {
    case ControlKind::Label:
        return CreateLabel(parent, data, at, scale.guiFont);
    case ControlKind::EditBox:
        return CreateEditBox(parent, data, at, scale);
    case ControlKind::ColorPicker:
        return CreateColorPicker(parent, at.left, at.top, at.width, at.height, data.color,
                                 scale.dpi, scale.guiFont);
    case ControlKind::Button:
        return CreateButton(parent, data, at, scale.guiFont);
    case ControlKind::Canvas:
        return CreateCanvas(parent, data, at);
    }
    // Reached only for a kind value outside the enumeration; the caller then gets no control, as
    // when the system refuses.
    return nullptr;
}

} // namespace

HFONT StockGuiFont() {
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

UniqueFont GuiFontAtDpi(int dpi) {
    LOGFONTW font{};
    GetObjectW(StockGuiFont(), sizeof font, &font);
    const int height = FontHeightAtDpi(FontHeightAt96(font.lfHeight, SystemDpi()), dpi);
    // Null means the stock font's height already fits this DPI, so no font is created and nothing
    // needs deleting.
    if (height == font.lfHeight) {
        return nullptr;
    }
    font.lfHeight = height;
    return UniqueFont(CreateFontIndirectW(&font));
}

HWND CreateSystemControl(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style,
                         DWORD exStyle, const Geometry& at, HFONT font) {
    HWND control = CreateWindowExW(exStyle, className, text, style, at.left, at.top, at.width,
                                   at.height, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    // A null font leaves the control with the font it gives itself; FALSE skips a redraw of a
    // window that has only just been created.
    if (control != nullptr && font != nullptr) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    return control;
}

HWND CreateControl(HWND parent, const ControlData& data, const DisplayScale& scale) {
    return CreateOfKind(parent, data, ScaledGeometry(data.geometry, scale.dpi), scale);
}

void RescaleControl(HWND control, const ControlData& data, const DisplayScale& scale, bool move) {
    // Without `move` the control keeps its current place and only its font or drawing follows the
    // new scale.
    if (move) {
        const Geometry at = ScaledGeometry(data.geometry, scale.dpi);
        SetWindowPos(control, nullptr, at.left, at.top, at.width, at.height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    switch (data.kind) {
    case ControlKind::Label:
    case ControlKind::Button:
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(scale.guiFont), TRUE);
        break;
    case ControlKind::EditBox:
        RescaleEditBox(control, scale);
        break;
    case ControlKind::ColorPicker:
        RescaleColorPicker(control, scale.dpi, scale.guiFont);
        break;
    // A canvas takes no font, so there is nothing to rescale.
    case ControlKind::Canvas:
        break;
    }
}

} // namespace rt
