#include "runtime/forms/window.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "runtime/controls/controls.h"
#include "runtime/forms/events.h"
#include "runtime/forms/form_window.h"
#include "runtime/forms/geometry.h"
#include "runtime/forms/loaded_windows.h"
#include "runtime/process/fatal.h"
#include "runtime/system/dpi.h"
#include "runtime/system/dpi_scale.h"
#include "runtime/system/window_class.h"

namespace rt {

namespace {

constexpr wchar_t OwnerClass[] = L"WatermarkOwner";

// An owned window gets no taskbar button; its invisible tool-window owner has none either.
UniqueWindow CreateOwner() {
    if (!RegisterWindowClass(OwnerClass, DefWindowProcW)) {
        return nullptr;
    }
    return UniqueWindow(CreateWindowExW(WS_EX_TOOLWINDOW, OwnerClass, L"", WS_POPUP, 0, 0, 0, 0,
                                        nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
}

// Centred on the primary screen at its outer size, scaled to the DPI.
RECT CentredRect(const WindowData& form, int dpi) {
    const int width = ScaleToDpi(form.width, dpi);
    const int height = ScaleToDpi(form.height, dpi);
    const int left = CentredEdge(GetSystemMetrics(SM_CXSCREEN), width);
    const int top = CentredEdge(GetSystemMetrics(SM_CYSCREEN), height);
    return RECT{left, top, left + width, top + height};
}

// The window's icons in the sizes of its DPI, so that the caption and the
// taskbar show an image of the icon rather than a stretched one.
void SetIcons(const Window& window) {
    const wchar_t* icon = window.form.icon;
    if (icon == nullptr) {
        return;
    }
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // Shared icons belong to the system's cache: nobody destroys them.
    const auto load = [&](int cx, int cy) {
        return reinterpret_cast<LPARAM>(LoadImageW(instance, icon, IMAGE_ICON,
                                                   SystemMetricAtDpi(cx, window.dpi),
                                                   SystemMetricAtDpi(cy, window.dpi), LR_SHARED));
    };
    SendMessageW(window.hwnd, WM_SETICON, ICON_BIG, load(SM_CXICON, SM_CYICON));
    SendMessageW(window.hwnd, WM_SETICON, ICON_SMALL, load(SM_CXSMICON, SM_CYSMICON));
}

// The handlers rely on every control of their form: a window without one of
// them is not loaded at all.
bool CreateControls(Window& window) {
    for (const ControlData& data : window.form.controls) {
        HWND control = CreateControl(window.hwnd, data, ScaleOf(window));
        if (control == nullptr) {
            return false;
        }
        window.controls.push_back({&data, control});
    }
    return true;
}

} // namespace

Window* LoadWindow(const WindowData& form) {
    auto owned = std::make_unique<Window>(form);
    Window* window = owned.get();
    if (!form.showInTaskbar) {
        window->owner = CreateOwner();
    }
    // Laid out at the scale of the primary screen, where it opens.
    window->dpi = PrimaryMonitorDpi();
    window->guiFont = GuiFontAtDpi(window->dpi);
    // Hidden until its created handler has placed it.
    HWND hwnd = CreateFormWindow(std::move(owned), CentredRect(form, window->dpi));
    if (hwnd == nullptr) {
        return nullptr;
    }
    SetIcons(*window);
    if (!CreateControls(*window)) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    Raise(form.onCreated);
    // The created handler may have ended the window's life already.
    if (LoadedWindowByHandle(hwnd) == nullptr) {
        return nullptr;
    }
    if (form.visible) {
        ShowWindow(hwnd, SW_SHOWNORMAL);
    }
    return LoadedWindowByHandle(hwnd);
}

DisplayScale ScaleOf(const Window& window) {
    return {window.dpi, window.guiFont ? window.guiFont.get() : StockGuiFont()};
}

void RescaleWindow(Window& window, int dpi, const RECT& suggested) {
    // The font the controls show until now is deleted once they show the new one.
    const UniqueFont previous = std::move(window.guiFont);
    window.dpi = dpi;
    window.guiFont = GuiFontAtDpi(dpi);
    SetIcons(window);
    if (!window.placement.own) {
        SetWindowPos(window.hwnd, nullptr, suggested.left, suggested.top,
                     suggested.right - suggested.left, suggested.bottom - suggested.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    for (const Control& control : window.controls) {
        RescaleControl(control.hwnd, *control.data, ScaleOf(window), !control.placedByProgram);
    }
}

Control& ControlOf(Window& window, ControlName name) {
    const auto found =
        std::find_if(window.controls.begin(), window.controls.end(),
                     [name](const Control& c) { return std::string_view(c.data->name) == name; });
    if (found == window.controls.end()) {
        ReportMissingName(L"控件", name);
    }
    return *found;
}

Control* FindControlByHandle(Window& window, HWND hwnd) {
    const auto found = std::find_if(window.controls.begin(), window.controls.end(),
                                    [hwnd](const Control& c) { return c.hwnd == hwnd; });
    return found != window.controls.end() ? &*found : nullptr;
}

HWND CaptionOf(Window& window, HWND control) {
    const Control* found = FindControlByHandle(window, control);
    if (found == nullptr || found->data->caption == nullptr) {
        return nullptr;
    }
    return ControlOf(window, found->data->caption).hwnd;
}

void RemoveControl(Window& window, HWND hwnd) {
    std::erase_if(window.controls, [hwnd](const Control& control) { return control.hwnd == hwnd; });
}

} // namespace rt
