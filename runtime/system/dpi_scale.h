#pragma once

// Form geometry and fonts are declared in pixels at 96 dpi, the scale of
// 100 %. At another display scale they are scaled by dpi / 96.
namespace rt {

inline constexpr int BaseDpi = 96;

// A coordinate or extent of the form data at `dpi`: scaled and rounded
// toward zero, one rule for every rectangle, so that 337 x 531 becomes
// 505 x 796 at 144 dpi and nothing moves at 96.
int ScaleToDpi(int pixelsAt96, int dpi);

// A font height of the form data at `dpi`, rounded as MulDiv rounds.
int FontHeightAtDpi(int heightAt96, int dpi);

// The 96-dpi height of a font that the system made for `madeForDpi`: the
// stock GUI font follows the system's DPI on some systems (Wine's among
// them), so it is brought back to 96 dpi before it is scaled again.
int FontHeightAt96(int height, int madeForDpi);

} // namespace rt
