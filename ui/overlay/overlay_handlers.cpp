/*
 * Handlers of the overlay form. On creation the window is moved to the stored position, it and its
 * canvas are sized to the screen, and it is made topmost with the colour key applied. On first
 * activation the tray icon is set, the watermark text becomes the background picture and
 * transparency is applied. A tray double click ends the program.
 */
#include "ui/overlay/overlay_handlers.h"

#include "app/watermark_settings.h"
#include "platform/layered/layered_window.h"
#include "resources/tray_icon_data.h"
#include "runtime/forms/loaded_windows.h"
#include "runtime/forms/properties.h"
#include "runtime/forms/topmost.h"
#include "runtime/loop/program.h"
#include "ui/overlay/overlay_form.h"
#include "ui/overlay/watermark_picture.h"

namespace {

// The tray code that the tests expect for a double click or a keyboard selection of the icon.
constexpr int DoubleClickCode = 2;

} // namespace

void OnOverlayCreated() {
    rt::Window& overlay = rt::LoadedWindow(OverlayWindow);
    HWND canvas = rt::ControlOf(overlay, Canvas).hwnd;
    rt::SetLeft(overlay.hwnd, WatermarkSettings.PosX);
    rt::SetTop(overlay.hwnd, WatermarkSettings.PosY);
    rt::SetWidth(overlay.hwnd, rt::ScreenWidth());
    rt::SetHeight(overlay.hwnd, rt::ScreenHeight());
    rt::SetLeft(canvas, 0);
    rt::SetTop(canvas, 0);
    rt::SetWidth(canvas, rt::ScreenWidth());
    rt::SetHeight(canvas, rt::ScreenHeight());
    rt::SetAlwaysOnTop(overlay, true);
    layered::ApplyColorKey(overlay.hwnd, OverlayColorKey);
}

void OnOverlayFirstActivated() {
    rt::Window& overlay = rt::LoadedWindow(OverlayWindow);
    rt::SetTrayIcon(overlay, TrayIconData(), TrayIconName);
    // RenderTextPicture removes the canvas after drawing on it, so it relies on the canvas still
    // being present.
    rt::SetBackgroundPicture(overlay, RenderTextPicture(WatermarkSettings.Text));
    layered::ApplyTransparency(overlay.hwnd, OverlayAlpha, OverlayColorKey, true);
}

void OnOverlayTrayEvent(int code) {
    // Every other code, such as single clicks or right clicks, is ignored.
    if (code == DoubleClickCode) {
        rt::EndProgram(0);
    }
}
