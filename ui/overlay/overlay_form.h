#pragma once
#include <string_view>

#include "runtime/forms/form_data.h"

// The borderless, screen-sized window that carries the watermark.
extern const rt::WindowData OverlayWindow;

// What screen readers call the notification icon: the program's title, as
// its settings window bears it. No tooltip shows it.
inline constexpr std::string_view TrayIconName = "Veltrani  byQorvath";

// The control that the program addresses, by its name in the table.
inline constexpr rt::ControlName Canvas = "画板1";
