#pragma once
#include <windows.h>

#include <optional>
#include <string_view>

#include "runtime/picture/color.h"
#include "runtime/picture/picture.h"

// A canvas draws into an off-screen surface that covers no more of it than
// its drawing can reach, filled with its background colour first. Its
// picture is therefore exact wherever the canvas lies: off-screen, under
// other windows or behind a colour key. On screen it only ever shows its
// background colour.
namespace rt {

void SetCanvasTextColor(HWND canvas, Color color);
// Changes only the height of the canvas font: points at the DPI of the screen
// under the canvas's top-left corner.
void SetCanvasFontSize(HWND canvas, int points);
// Draws a code-page-936 text, line by line, with its first cell's top-left at (x, y).
void WriteCanvasText(HWND canvas, int x, int y, std::string_view text);
// The canvas's contents as a picture of the given size (0: the client size;
// negative: a percentage of it), or the empty picture for a size of 0 or
// less: a 24-bit BMP file of the part that drawing reached, and the
// background colour everywhere else. Once the font has a size, the picture
// carries the display scale it was drawn at and can be drawn again at
// another, as the canvas would have drawn it there. A surface whose memory
// cannot be had is a run-time error, reported with the bytes asked for; a
// drawing call that fails on the way is one too, reported by its name.
Picture TakeCanvasPicture(HWND canvas, int width, int height);
// The colour that the canvas shows all over on the screen, once it has been
// painted and nothing of it waits to be painted again; none before.
std::optional<Color> ShownBackground(HWND canvas);

} // namespace rt
