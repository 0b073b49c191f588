/*
 * Lays out a canvas text line by line and finds the area it covers. SplitLines gives each line's
 * byte range, PlaceLines stacks the measured lines downward, and InkedArea and TextArea union
 * their cells, clipped to the canvas. The arithmetic runs in 64 bits so that huge fonts cannot
 * overflow int.
 */
#include "runtime/controls/text_layout.h"

#include "runtime/system/mul_div.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace rt {

std::vector<TextLine> SplitLines(std::string_view text) {
    std::vector<TextLine> lines;
    std::size_t begin = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '\r' && text[i] != '\n') {
            ++i;
            continue;
        }
        // The length leaves out the break; "a\r\nb" gives {0,1,true}, then skips CR and LF and
        // ends with {3,1,false}.
        lines.push_back({begin, i - begin, true});
        ++i;
        if (i < text.size() && text[i] == '\n') {
            ++i;
        }
        begin = i;
    }
    // A last line is always added: an empty text, or one ending in a break, yields a final line of
    // length 0.
    lines.push_back({begin, text.size() - begin, false});
    return lines;
}

std::vector<PlacedLine> PlaceLines(std::string_view text, int top,
                                   const std::function<TextExtent(std::string_view)>& measure) {
    std::vector<PlacedLine> placed;
    // Many lines of a huge font run past the range of a coordinate; those
    // lines lie far below any screen and are left out.
    std::int64_t y = top;
    for (const TextLine& line : SplitLines(text)) {
        // Only a line's top is checked, so a line starting in range is kept even if it ends past
        // it.
        if (y > std::numeric_limits<int>::max()) {
            break;
        }
        const std::string_view piece = text.substr(line.begin, line.length);
        int height = 0;
        // An empty line is not placed, but before a break it still takes the height of "W".
        if (!piece.empty()) {
            const TextExtent extent = measure(piece);
            placed.push_back({line.begin, line.length, static_cast<int>(y), extent});
            height = extent.height;
        } else if (line.breakFollows) {
            height = measure("W").height;
        }
        if (line.breakFollows) {
            y += std::int64_t{height} + 2;
        }
    }
    return placed;
}

namespace {

// The union of the lines' cells, each grown by its height times `grow` on
// every side, cut to the canvas.
PixelRect CellsOnCanvas(const std::vector<PlacedLine>& lines, int x, int canvasWidth,
                        int canvasHeight, int grow) {
    std::int64_t left = canvasWidth;
    std::int64_t top = canvasHeight;
    std::int64_t right = 0;
    std::int64_t bottom = 0;
    for (const PlacedLine& line : lines) {
        const std::int64_t height = std::max(line.extent.height, 0);
        const std::int64_t margin = height * grow;
        const std::int64_t l = std::max<std::int64_t>(x - margin, 0);
        const std::int64_t t = std::max<std::int64_t>(line.y - margin, 0);
        const std::int64_t r = std::min<std::int64_t>(
            x + std::int64_t{std::max(line.extent.width, 0)} + margin, canvasWidth);
        const std::int64_t b = std::min<std::int64_t>(line.y + height + margin, canvasHeight);
        if (l < r && t < b) {
            left = std::min(left, l);
            top = std::min(top, t);
            right = std::max(right, r);
            bottom = std::max(bottom, b);
        }
    }
    if (left >= right || top >= bottom) {
        return PixelRect{0, 0, 0, 0};
    }
    return PixelRect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                     static_cast<int>(bottom - top)};
}

} // namespace

PixelRect InkedArea(const std::vector<PlacedLine>& lines, int x, int canvasWidth,
                    int canvasHeight) {
    return CellsOnCanvas(lines, x, canvasWidth, canvasHeight, 1);
}

PixelRect TextArea(const std::vector<PlacedLine>& lines, int x, int canvasWidth, int canvasHeight) {
    return CellsOnCanvas(lines, x, canvasWidth, canvasHeight, 0);
}

int CanvasFontHeight(int points, int pixelsPerInch) {
    // Negative so that the font matches the character height; 12 points at 96 ppi gives -16.
    return -MulDivRounded(points < 0 ? 0 : points, pixelsPerInch, 72);
}

} // namespace rt
