#pragma once
#include "runtime/forms/form_data.h"

// The start window, in which the user enters the watermark.
extern const rt::WindowData SettingsWindow;

// The controls that the program addresses, by their names in the table.
inline constexpr rt::ControlName TextBox = "编辑框1";
inline constexpr rt::ControlName ColorPicker = "颜色选择器1";
inline constexpr rt::ControlName FontSizeBox = "编辑框2";
inline constexpr rt::ControlName XBox = "编辑框3";
inline constexpr rt::ControlName YBox = "编辑框4";
inline constexpr rt::ControlName AddButton = "按钮1";
