/*
 * Tests how rt::Background paints into a 40 x 30 top-down 32-bit DIB section. Cases cover the fill
 * colour with no picture, each PictureMode placement of a 2 x 2 BMP, and bytes that do not decode.
 * They also cover framed pictures, where a stored part sits in a larger picture whose rest is the
 * key colour, painting limited to an area, and leaving alone an area the surface already shows in
 * the rest colour. Each test sets a picture, paints through the fixture's Paint, and samples
 * pixels with At.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "runtime/picture/background.h"

namespace {

constexpr int W = 40;
constexpr int H = 30;

// A 2 x 2 picture: red, green on the top row, blue, white below.
rt::ByteString TwoByTwo() {
    // A 54-byte header, then two rows of 24-bit pixels, each row's 6 bytes padded to a multiple of
    // 4, giving 8.
    std::vector<std::uint8_t> file(54 + 8 * 2);
    rt::WriteBmpHeader24(file.data(), 2, 2);
    // Pixels are stored blue, green, red, and the first row in the file is the picture's bottom
    // row.
    const std::uint8_t bottom[] = {0xFF, 0, 0, 0xFF, 0xFF, 0xFF};
    const std::uint8_t top[] = {0, 0, 0xFF, 0, 0xFF, 0};
    std::copy(std::begin(bottom), std::end(bottom), file.begin() + 54);
    // The top row follows one padded row, 8 bytes, after the bottom one.
    std::copy(std::begin(top), std::end(top), file.begin() + 54 + 8);
    return rt::ByteString::TryCopy(file);
}

rt::Picture Whole(rt::ByteString file) {
    rt::Picture picture;
    picture.file = std::move(file);
    return picture;
}

constexpr rt::Color Key = 0x00FF8800;

// The 2 x 2 picture as the part at (5, 3) of a larger picture, the rest of
// it in the key colour.
rt::Picture Framed(int width, int height, bool stored = true) {
    rt::Picture picture;
    if (stored) {
        picture.file = TwoByTwo();
    }
    // The picture is width x height, with the stored 2 x 2 part placed at x 5, y 3 and every other
    // pixel in Key.
    picture.frame = rt::Picture::Frame{{width, height}, 5, 3, Key};
    return picture;
}

class BackgroundTest : public ::testing::Test {
  protected:
    HDC dc = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    HBITMAP bitmap = [this] {
        BITMAPINFO info{};
        // A negative height makes the DIB top-down, so row y starts at bits + y * W pixels, as At
        // assumes.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), W, -H, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        return CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    }();
    // Members initialise in declaration order: dc, then bits, bitmap, old, so the lambda and
    // SelectObject see a live dc.
    HGDIOBJ old = SelectObject(dc, bitmap);
    rt::Background background;

    ~BackgroundTest() override {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    void Paint(rt::PictureMode mode, rt::Color color = 0x00123456, RECT area = {0, 0, W, H},
               const std::optional<rt::SolidArea>& shown = std::nullopt) {
        background.Paint(dc, area, SIZE{W, H}, mode, color, shown);
        // GdiFlush makes batched GDI drawing reach the DIB bits before At reads them directly.
        GdiFlush();
    }
    COLORREF At(int x, int y) const {
        // Each 32-bit pixel holds blue in the low byte and red in bits 16 to 23; At rebuilds a
        // COLORREF from them.
        const std::uint32_t p = static_cast<const std::uint32_t*>(bits)[y * W + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
};

TEST_F(BackgroundTest, NoPictureFillsTheColorAndDefaultIsButtonFace) {
    Paint(rt::PictureMode::Tile);
    EXPECT_EQ(At(0, 0), 0x00123456u);
    Paint(rt::PictureMode::Tile, rt::DefaultColor);
    EXPECT_EQ(At(W - 1, H - 1), GetSysColor(COLOR_BTNFACE));
}

TEST_F(BackgroundTest, TopLeftAtNaturalSizeTheRestInTheColor) {
    background.SetPicture(Whole(TwoByTwo()));
    Paint(rt::PictureMode::TopLeft);
    EXPECT_EQ(At(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(At(1, 0), RGB(0, 255, 0));
    EXPECT_EQ(At(0, 1), RGB(0, 0, 255));
    EXPECT_EQ(At(1, 1), RGB(255, 255, 255));
    EXPECT_EQ(At(2, 0), 0x00123456u);
    EXPECT_EQ(At(10, 10), 0x00123456u);
}

TEST_F(BackgroundTest, TileRepeatsFromTheOrigin) {
    background.SetPicture(Whole(TwoByTwo()));
    Paint(rt::PictureMode::Tile);
    // Steps of 7 and 5 sample both odd and even rows and columns; every sample must equal the
    // top-left tile pixel of the same parity.
    for (int y = 0; y < H; y += 7) {
        for (int x = 0; x < W; x += 5) {
            EXPECT_EQ(At(x, y), At(x % 2, y % 2)) << x << "," << y;
        }
    }
    // 38 and 28 are both even, so this is the tile's top-left, red.
    EXPECT_EQ(At(38, 28), RGB(255, 0, 0));
}

TEST_F(BackgroundTest, CentreAndStretch) {
    background.SetPicture(Whole(TwoByTwo()));
    Paint(rt::PictureMode::Centre);
    // Centred in 40 x 30, the 2 x 2 picture covers x 19 to 20 and y 14 to 15, so (19, 14) is red
    // and (20, 15) is white.
    EXPECT_EQ(At(W / 2 - 1, H / 2 - 1), RGB(255, 0, 0));
    EXPECT_EQ(At(W / 2, H / 2), RGB(255, 255, 255));
    EXPECT_EQ(At(0, 0), 0x00123456u);
    Paint(rt::PictureMode::Stretch);
    EXPECT_NE(At(0, 0), 0x00123456u);
    EXPECT_NE(At(W - 1, H - 1), 0x00123456u);
}

TEST_F(BackgroundTest, BytesThatAreNoPicturePaintTheColor) {
    rt::ByteString bytes = TwoByTwo();
    // Overwriting the header's first byte leaves bytes that do not decode as a picture, so only
    // the colour is painted.
    bytes.Data()[0] = 'X';
    background.SetPicture(Whole(std::move(bytes)));
    Paint(rt::PictureMode::Tile);
    EXPECT_EQ(At(0, 0), 0x00123456u);
}

TEST_F(BackgroundTest, TileOfAScreenSizedPictureDrawsItsPartOnceAndFillsTheRest) {
    // A frame the size of the surface is tiled once: the part at (5, 3), with Key everywhere else.
    background.SetPicture(Framed(W, H));
    Paint(rt::PictureMode::Tile);
    const COLORREF part[2][2] = {{RGB(255, 0, 0), RGB(0, 255, 0)},
                                 {RGB(0, 0, 255), RGB(255, 255, 255)}};
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const bool inPart = x >= 5 && x < 7 && y >= 3 && y < 5;
            EXPECT_EQ(At(x, y), inPart ? part[y - 3][x - 5] : Key) << x << "," << y;
        }
    }
}

TEST_F(BackgroundTest, ASmallerFramedPictureTilesByItsWholeSize) {
    background.SetPicture(Framed(20, 15));
    Paint(rt::PictureMode::Tile);
    // A 20 x 15 frame tiles with a step of 20 across and 15 down, so the part's red pixel repeats
    // at x 5 and 25, y 3 and 18.
    for (int y : {3, 18}) {
        for (int x : {5, 25}) {
            EXPECT_EQ(At(x, y), RGB(255, 0, 0)) << x << "," << y;
            EXPECT_EQ(At(x + 1, y + 1), RGB(255, 255, 255)) << x << "," << y;
        }
    }
    EXPECT_EQ(At(0, 0), Key);
    EXPECT_EQ(At(15, 10), Key);
}

TEST_F(BackgroundTest, AFramedPictureWithoutPixelsIsItsRestColour) {
    background.SetPicture(Framed(20, 10, false));
    Paint(rt::PictureMode::TopLeft);
    EXPECT_EQ(At(0, 0), Key);
    EXPECT_EQ(At(19, 9), Key);
    // TopLeft places the 20 x 10 frame at the origin, so x 20 and y 10 fall outside it and show
    // the fill colour.
    EXPECT_EQ(At(20, 0), 0x00123456u) << "beyond the picture, the window's colour";
    EXPECT_EQ(At(0, 10), 0x00123456u);
    Paint(rt::PictureMode::Tile);
    EXPECT_EQ(At(W - 1, H - 1), Key);
}

TEST_F(BackgroundTest, AFramedPictureStretchesWhole) {
    background.SetPicture(Framed(20, 15));
    Paint(rt::PictureMode::Stretch);
    EXPECT_EQ(At(0, 0), Key);
    EXPECT_EQ(At(W - 1, H - 1), Key);
    // Stretching 20 x 15 to 40 x 30 doubles everything: the part spans x 10 to 13 and y 6 to 9,
    // and (14, 10) is Key again.
    EXPECT_NE(At(10, 6), Key) << "the part, twice its size, at twice its place";
    EXPECT_NE(At(13, 9), Key);
    EXPECT_EQ(At(14, 10), Key);
}

TEST_F(BackgroundTest, OnlyTheAreaToRepaintIsPainted) {
    // First fill the whole surface with 0x00ABCDEF, so pixels outside the later area show whether
    // they were repainted.
    Paint(rt::PictureMode::Tile, 0x00ABCDEF);
    background.SetPicture(Framed(W, H));
    Paint(rt::PictureMode::Tile, 0x00123456, RECT{0, 0, 6, H});
    EXPECT_EQ(At(5, 3), RGB(255, 0, 0));
    EXPECT_EQ(At(0, 0), Key);
    EXPECT_EQ(At(6, 0), 0x00ABCDEFu) << "the rest is filled within the area alone";
    EXPECT_EQ(At(W - 1, H - 1), 0x00ABCDEFu);
}

TEST_F(BackgroundTest, WhatTheSurfaceShowsInTheFillColourAlreadyIsLeftAsItIs) {
    // Each case gives the SolidArea that the surface already shows. Where that area's colour is
    // the frame's rest colour Key, painting leaves the pixels as they were. Where its colour
    // differs, Key is painted. The part is drawn in every case.
    constexpr rt::Color Before = 0x00ABCDEF; // what the surface shows before the paint
    const struct {
        const char* shown;
        rt::SolidArea area;
        COLORREF left, right; // then, at the top-left and bottom-right corners
    } cases[] = {
        {"the key colour all over", {{0, 0, W, H}, Key}, Before, Before},
        {"the key colour on the left half", {{0, 0, W / 2, H}, Key}, Before, Key},
        {"another colour all over", {{0, 0, W, H}, 0x00123456}, Key, Key},
    };
    for (const auto& c : cases) {
        // An empty picture makes the next paint the fill colour alone, resetting the surface to
        // Before.
        background.SetPicture({});
        Paint(rt::PictureMode::Tile, Before); // no picture: the colour alone
        background.SetPicture(Framed(W, H));
        Paint(rt::PictureMode::Tile, 0x00123456, RECT{0, 0, W, H}, c.area);
        EXPECT_EQ(At(5, 3), RGB(255, 0, 0)) << c.shown << ": the picture's part is drawn";
        EXPECT_EQ(At(0, 0), c.left) << c.shown;
        EXPECT_EQ(At(W - 1, H - 1), c.right) << c.shown;
    }
}

} // namespace
