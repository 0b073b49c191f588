#include "ui/settings/add_command.h"

#include "app/watermark_settings.h"
#include "runtime/forms/loaded_windows.h"
#include "runtime/forms/properties.h"
#include "ui/overlay/overlay_form.h"
#include "ui/settings/settings_form.h"
#include "ui/settings/text_to_int.h"

namespace {

std::int32_t ReadNumber(rt::Window& settings, rt::ControlName box) {
    return TextToInt(rt::ReadContent(rt::ControlOf(settings, box)));
}

} // namespace

void OnAddClicked() {
    rt::Window& settings = rt::LoadedWindow(SettingsWindow);
    // Every field is stored before the overlay loads: its handlers read them
    // while the load is still running.
    WatermarkSettings.Text = rt::ReadContent(rt::ControlOf(settings, TextBox));
    WatermarkSettings.Color = rt::ReadColor(rt::ControlOf(settings, ColorPicker));
    WatermarkSettings.FontSize = ReadNumber(settings, FontSizeBox);
    WatermarkSettings.PosX = ReadNumber(settings, XBox);
    WatermarkSettings.PosY = ReadNumber(settings, YBox);
    // Hidden only once the overlay stands: without it, the hidden window
    // would keep the process alive with nothing on screen to end it.
    if (rt::LoadWindow(OverlayWindow) != nullptr) {
        rt::SetVisible(settings, false);
    }
}
