#pragma once
#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/picture/color.h"
#include "runtime/picture/picture.h"

// What a canvas draws, apart from its window: an off-screen surface that
// covers no more than the drawing can reach, filled with the background
// colour first, and every text written on it, kept so that the drawing can
// be made again at another display scale.
namespace rt {

// The canvas font: the members of a logical font and its size in points,
// which gives its height at any display scale; none keeps the stock GUI
// font as the system made it.
struct CanvasFont {
    LOGFONTW members{};
    std::optional<int> points;
};

// One text written on a canvas, with everything that decides its pixels.
struct TextWrite {
    int x;
    int y;
    std::string text; // code page 936
    Color color;
    Color background; // DefaultColor: transparent
    CanvasFont font;
    SIZE canvas; // the canvas's client size
};

class CanvasDrawing {
  public:
    struct Surface; // the off-screen section, where it is drawn

    explicit CanvasDrawing(Color background);
    CanvasDrawing(const CanvasDrawing&) = delete;
    CanvasDrawing& operator=(const CanvasDrawing&) = delete;
    ~CanvasDrawing();

    // Draws the text with its font at `dpi`, and keeps it.
    void Write(TextWrite write, int dpi);
    // The picture of a canvas of `client` size at `size`: the part that
    // drawing reached, and the background colour everywhere else. A
    // drawing at a display scale (dpi > 0) gives a picture that can be
    // drawn again at another.
    Picture Take(SIZE client, PictureSize size, int dpi);

  private:
    Surface* SurfaceCovering(const PixelRect& area);

    Color background_;
    std::unique_ptr<Surface> surface_;
    PixelRect text_{}; // where the lines drawn so far stand
    std::vector<TextWrite> writes_;
};

} // namespace rt
