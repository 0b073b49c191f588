#pragma once
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "runtime/picture/bmp.h"

namespace rt {

// One line of a text as the canvas draws it, by byte offsets into the text.
struct TextLine {
    std::size_t begin;
    std::size_t length;
    bool breakFollows;
};

// Cuts a text into lines. A line ends at the first CR or LF, and one LF right
// after the character that ended the line belongs to the same break: CR LF and
// LF LF are one break each, CR CR is two.
std::vector<TextLine> SplitLines(std::string_view text);

// The width and height of a piece of text as the canvas draws it.
struct TextExtent {
    int width;
    int height;
};

struct PlacedLine {
    std::size_t begin;
    std::size_t length;
    int y;
    TextExtent extent;
};

// The non-empty lines with the top edge at which each is drawn and its
// extent: every break moves down by the line's height plus 2 pixels, an
// empty line counting the height of "W". `measure` measures a piece of the
// text, each line once.
std::vector<PlacedLine> PlaceLines(std::string_view text, int top,
                                   const std::function<TextExtent(std::string_view)>& measure);

// What lines drawn from x can ink on a canvas of the given size: each line's
// cell grown by the line's height on every side, since ink reaches out of
// its cell (overhanging strokes, a linked font's taller glyphs) though never
// that far, all cut to the canvas. Empty when none of it lies on the canvas.
PixelRect InkedArea(const std::vector<PlacedLine>& lines, int x, int canvasWidth, int canvasHeight);

// Where lines drawn from x stand on a canvas of the given size: their cells,
// the union of them cut to the canvas. This is the text that a user sees,
// which decides where it can be seen. Empty when none of it lies on the
// canvas.
PixelRect TextArea(const std::vector<PlacedLine>& lines, int x, int canvasWidth, int canvasHeight);

// The logical-font height for a canvas font size in points at a screen's
// vertical resolution; negative sizes count as 0 (the face's default height).
int CanvasFontHeight(int points, int pixelsPerInch);

} // namespace rt
