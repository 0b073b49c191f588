#pragma once
#include "runtime/forms/form_data.h"

// The borderless, screen-sized window that carries the watermark.
extern const rt::WindowData OverlayWindow;

// The control that the program addresses, by its name in the table.
inline constexpr rt::ControlName Canvas = "画板1";
