#pragma once
#include <cstdint>

namespace rt {

using Color = std::uint32_t; // COLORREF layout, 0x00BBGGRR

// Stands for "default": the button-face colour as a background, transparent
// as a text background.
inline constexpr Color DefaultColor = 0xFF000000;

} // namespace rt
