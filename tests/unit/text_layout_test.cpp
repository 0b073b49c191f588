/*
 * These tests check how canvas text is laid out. PlaceLines splits text at line breaks, measures
 * each line once through a callback, and stacks the lines with a gap of 2 below each. An empty
 * line is measured as "W" but is not returned. InkedArea and TextArea turn placed lines into one
 * rectangle clipped to the canvas. The font height and the rounded MulDiv are checked on their
 * own.
 */
#include <gtest/gtest.h>

#include "runtime/controls/text_layout.h"
#include "runtime/system/mul_div.h"
#include "tests/unit/pixel_rect.h"

#include <array>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

// A fake measure: the height of a line is 10 per character and its width 7
// per character, so every extent in a layout tells which piece was measured.
rt::TextExtent FakeExtent(std::string_view piece) {
    return {static_cast<int>(piece.size()) * 7, static_cast<int>(piece.size()) * 10};
}

// Returns each line's text and its top, starting from 0, so that a table can compare layouts
// directly.
std::vector<std::pair<std::string, int>> Layout(std::string_view text) {
    std::vector<std::pair<std::string, int>> out;
    for (const rt::PlacedLine& line : rt::PlaceLines(text, 0, FakeExtent)) {
        out.emplace_back(std::string(text.substr(line.begin, line.length)), line.y);
    }
    return out;
}

using Lines = std::vector<std::pair<std::string, int>>;

// "AB" is 20 high, so the next line starts at 22. An empty line adds 10 + 2. "ABC" is 30 high, so
// "D" starts at 32. A trailing break adds no line, and a leading one pushes "AB" down to 12.
TEST(TextLayout, LineBreaks) {
    struct Case {
        const char* text;
        Lines lines;
    };
    const Case cases[] = {
        {"AB\r\nCD", {{"AB", 0}, {"CD", 22}}},
        {"AB\r\n\r\nCD", {{"AB", 0}, {"CD", 22 + 12}}}, // the empty line counts "W"
        {"AB\n\nCD", {{"AB", 0}, {"CD", 22}}},          // LF LF is one break
        {"AB\r\rCD", {{"AB", 0}, {"CD", 22 + 12}}},     // CR CR is two
        {"AB\n\r\nCD", {{"AB", 0}, {"CD", 22 + 12}}},
        {"AB\n\n\nCD", {{"AB", 0}, {"CD", 22 + 12}}},
        {"ABC\nD", {{"ABC", 0}, {"D", 32}}},
        {"AB\r\n", {{"AB", 0}}},
        {"\r\nAB", {{"AB", 12}}},
        {"", {}},
        {"A\tB", {{"A\tB", 0}}}, // tabs are not expanded
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Layout(c.text), c.lines) << '"' << c.text << '"';
    }
}

// Each top is the previous top plus that line's height plus 2: 5, then 5 + 10 + 2.
TEST(TextLayout, StartsAtTheGivenTop) {
    const auto placed = rt::PlaceLines("A\nB", 5, FakeExtent);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].y, 5);
    EXPECT_EQ(placed[1].y, 5 + 10 + 2);
}

// The empty line is measured as "W" and moves later lines down, but it has no entry of its own.
// This is why there are two placed lines and three measurements.
TEST(TextLayout, EachLineCarriesItsOwnExtentMeasuredOnce) {
    std::vector<std::string> measured;
    const auto placed = rt::PlaceLines("AB\n\r\nCDE", 0, [&](std::string_view piece) {
        measured.emplace_back(piece);
        return FakeExtent(piece);
    });
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].extent.width, 14);
    EXPECT_EQ(placed[0].extent.height, 20);
    EXPECT_EQ(placed[1].extent.width, 21);
    EXPECT_EQ(placed[1].extent.height, 30);
    EXPECT_EQ(measured, (std::vector<std::string>{"AB", "W", "CDE"}));
}

// The tops are 0, 1,000,000,002 and 2,000,000,004. D would start at 3,000,000,006, beyond the int
// range, so D and E are dropped.
TEST(TextLayout, LinesPastTheCoordinateRangeAreLeftOut) {
    const auto huge = [](std::string_view) { return rt::TextExtent{1, 1'000'000'000}; };
    const auto placed = rt::PlaceLines("A\nB\nC\nD\nE", 0, huge);
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[2].y, 2'000'000'004);
}

// Lines of the given (y, width, height), as the canvas lays them out.
std::vector<rt::PlacedLine> Placed(std::initializer_list<std::array<int, 3>> lines) {
    std::vector<rt::PlacedLine> out;
    for (const auto& [y, width, height] : lines) {
        out.push_back({0, 1, y, {width, height}});
    }
    return out;
}

// What lines can ink, their cells grown by their heights, and where they
// stand, their cells alone, both cut to a 1000 x 500 canvas.
TEST(InkedArea, TheLinesCellsGrownByTheirHeightsAndTheCellsAloneWithinTheCanvas) {
    // The inked area grows each cell by its own height on every side. For a cell 200 by 30 at the
    // origin, this gives -30 to 230 by -30 to 60, which clips to 230 by 60. Two lines give the
    // union of their grown cells, 10 to 490 by 70 to 212. A canvas that nothing reaches gives all
    // zeros.
    struct Case {
        const char* what;
        std::vector<rt::PlacedLine> lines;
        int x;
        rt::PixelRect inked;
        rt::PixelRect text;
    };
    const Case cases[] = {
        {"one line at the origin", Placed({{0, 200, 30}}), 0, {0, 0, 230, 60}, {0, 0, 200, 30}},
        {"one line inside", Placed({{100, 200, 30}}), 50, {20, 70, 260, 90}, {50, 100, 200, 30}},
        {"two lines, the wider below",
         Placed({{100, 200, 30}, {132, 400, 40}}),
         50,
         {10, 70, 480, 142},
         {50, 100, 400, 72}},
        {"past the right and bottom edges",
         Placed({{480, 2000, 30}}),
         900,
         {870, 450, 130, 50},
         {900, 480, 100, 20}},
        {"a line wholly below adds nothing",
         Placed({{0, 200, 30}, {600, 900, 30}}),
         0,
         {0, 0, 230, 60},
         {0, 0, 200, 30}},
        {"every line below", Placed({{600, 200, 30}}), 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"right of the canvas", Placed({{0, 200, 30}}), 1100, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"left of the canvas, the cell reaching in",
         Placed({{0, 200, 30}}),
         -190,
         {0, 0, 40, 60},
         {0, 0, 10, 30}},
        {"left of the canvas, only the ink reaching in",
         Placed({{0, 200, 30}}),
         -220,
         {0, 0, 10, 60},
         {0, 0, 0, 0}},
        {"no lines", Placed({}), 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"huge extents do not overflow",
         Placed({{2'000'000'000, 2'000'000'000, 2'000'000'000}}),
         2'000'000'000,
         {0, 0, 1000, 500},
         {0, 0, 0, 0}},
    };
    // The huge case needs arithmetic wider than int. Grown by 2,000,000,000, the cell reaches back
    // to 0 and covers the whole canvas, while the cell itself starts past it.
    for (const Case& c : cases) {
        EXPECT_EQ(rt::InkedArea(c.lines, c.x, 1000, 500), c.inked) << c.what;
        EXPECT_EQ(rt::TextArea(c.lines, c.x, 1000, 500), c.text) << c.what;
    }
}

// The height is minus the rounded points × dpi / 72. At 96 dpi, 25 points is 33.33, which gives
// -33, and at 120 dpi it is 41.67, which gives -42. A size of zero or below gives 0.
TEST(CanvasFont, HeightFromPointsAndResolution) {
    EXPECT_EQ(rt::CanvasFontHeight(25, 96), -33);
    EXPECT_EQ(rt::CanvasFontHeight(25, 120), -42);
    EXPECT_EQ(rt::CanvasFontHeight(25, 144), -50);
    EXPECT_EQ(rt::CanvasFontHeight(0, 96), 0);
    EXPECT_EQ(rt::CanvasFontHeight(-20, 96), 0);
    // The -1 that comes from the overflow is negated, which gives 1.
    EXPECT_EQ(rt::CanvasFontHeight(2147483647, 96), 1); // MulDiv overflows to -1
}

// Halves round away from zero: 1.5 gives 2, -1.5 gives -2 and -2.5 gives -3. A divisor of 0 gives
// -1.
TEST(CanvasFont, MulDivRoundsHalfAwayFromZero) {
    EXPECT_EQ(rt::MulDivRounded(3, 1, 2), 2);
    EXPECT_EQ(rt::MulDivRounded(-3, 1, 2), -2);
    EXPECT_EQ(rt::MulDivRounded(5, 1, -2), -3);
    EXPECT_EQ(rt::MulDivRounded(1, 1, 0), -1);
}

} // namespace
