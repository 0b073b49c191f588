/*
 * Defines the overlay form's data: a borderless window kept off the taskbar, with one canvas
 * control painted in the overlay's colour key. The form also names the handlers it runs on
 * creation, on first activation and on tray events.
 */
#include "ui/overlay/overlay_form.h"

#include "app/watermark_settings.h"
#include "ui/overlay/overlay_handlers.h"

namespace {

constexpr rt::ControlData Controls[] = {
    {.name = Canvas,
     .kind = rt::ControlKind::Canvas,
     .geometry = {0, 0, 136, 40},
     .color = OverlayColorKey},
};

} // namespace

// The small width, height and canvas geometry here are replaced at creation, when the handler
// sizes both the window and the canvas to the screen.
const rt::WindowData OverlayWindow = {
    .name = "OverlayWindow",
    .title = L"",
    .border = rt::Border::None,
    .minimizeBox = true,
    .width = 141,
    .height = 63,
    .background = rt::DefaultColor,
    .pictureMode = rt::PictureMode::Tile,
    .visible = true,
    .showInTaskbar = false,
    .escCloses = false,
    .icon = nullptr,
    .controls = Controls,
    .onCreated = OnOverlayCreated,
    .onFirstActivated = OnOverlayFirstActivated,
    .onTrayEvent = OnOverlayTrayEvent,
    .neverFullScreen = true,
};
