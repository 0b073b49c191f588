/*
 * Draws the watermark text through the overlay's canvas into a screen-sized picture and then
 * destroys the canvas, so it works only while that canvas still exists.
 */
#include "ui/overlay/watermark_picture.h"

#include "app/watermark_settings.h"
#include "runtime/controls/canvas.h"
#include "runtime/forms/loaded_windows.h"
#include "runtime/forms/properties.h"
#include "ui/overlay/overlay_form.h"

rt::Picture RenderTextPicture(std::string_view text) {
    rt::Window& overlay = rt::LoadedWindow(OverlayWindow);
    rt::Control& canvas = rt::ControlOf(overlay, Canvas);
    rt::SetCanvasTextColor(canvas.hwnd, WatermarkSettings.Color);
    rt::SetCanvasFontSize(canvas.hwnd, WatermarkSettings.FontSize);
    rt::WriteCanvasText(canvas.hwnd, 0, 0, text);
    const int width = rt::ScreenWidth();
    const int height = rt::ScreenHeight();
    rt::Picture picture = rt::TakeCanvasPicture(canvas.hwnd, width, height);
    // The picture has already been taken, so removing the canvas here loses nothing. canvas is not
    // used after this call.
    rt::DestroyControl(overlay, canvas);
    return picture;
}
