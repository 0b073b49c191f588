/*
 * Tests a canvas control's picture. TakeCanvasPicture returns an rt::Picture, read back through
 * PictureReader, whose frame gives the full size, the rest colour, the stored part and the text's
 * rectangle. Pixels are stored only for the inked part. The fixture puts a 160 x 90 canvas in a
 * hidden popup, and Take grabs a picture, optionally scaled, and checks it is valid. The tests
 * cover an untouched canvas, line bands, text in the key colour, huge text, and pictures staying
 * fixed after later drawing. They also cover the DPI lookup at the window's top-left through the
 * swappable rt::PointDpi, scaling, and the stored part's bounds on a 4K canvas.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <utility>

#include "picture_reader.h"
#include "runtime/controls/canvas.h"
#include "runtime/controls/controls.h"
#include "runtime/picture/bmp.h"
#include "runtime/system/dpi.h"

namespace {

constexpr rt::Color Key = 0x00FF8800;
constexpr rt::ControlData CanvasData = {
    .name = "canvas", .kind = rt::ControlKind::Canvas, .geometry = {0, 0, 160, 90}, .color = Key};

// A canvas in a hidden window, which is all an off-screen canvas needs.
class CanvasTest : public ::testing::Test {
  protected:
    HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 160, 90, nullptr, nullptr,
                                  nullptr, nullptr);
    // parent is declared first, so it exists when the canvas is made as its child. Destroying
    // parent in the destructor takes the canvas with it.
    HWND canvas = rt::CreateCanvas(parent, CanvasData, CanvasData.geometry);
    ~CanvasTest() override { DestroyWindow(parent); }

    rt::Picture picture;
    std::optional<PictureReader> read;

    // A size of 0 x 0 gives the canvas's own 160 x 90. The picture is kept in a member because the
    // reader is built from it.
    void Take(int w = 0, int h = 0) {
        picture = rt::TakeCanvasPicture(canvas, w, h);
        read.emplace(picture);
        ASSERT_TRUE(read->Valid());
    }
    Pixel At(int x, int y) const { return read->At(x, y); }
    std::set<int> InkedRows() const { return read->InkedRows(); }
};

TEST_F(CanvasTest, UntouchedCanvasIsAllKeyColorAndStoresNoPixels) {
    Take();
    EXPECT_EQ(read->Width(), 160);
    EXPECT_EQ(read->Height(), 90);
    // Nothing was drawn, so the frame's rest colour alone describes the picture and no file bytes
    // are stored.
    EXPECT_EQ(picture.frame->rest, Key);
    EXPECT_TRUE(picture.file.Empty());
    EXPECT_TRUE(InkedRows().empty());
}

TEST_F(CanvasTest, TwoLinesLandInTwoBandsInTheTextColor) {
    rt::SetCanvasTextColor(canvas, 0x000000FF);
    rt::SetCanvasFontSize(canvas, 12);
    rt::WriteCanvasText(canvas, 0, 0, "AB\r\nCD");
    Take();
    const std::set<int> rows = InkedRows();
    ASSERT_FALSE(rows.empty());
    // Measured the way the canvas measures: one line is the font's height.
    HDC dc = CreateCompatibleDC(nullptr);
    LOGFONTW font{};
    GetObjectW(rt::StockGuiFont(), sizeof font, &font);
    font.lfHeight = -MulDiv(12, GetDeviceCaps(dc, LOGPIXELSY), 72);
    HFONT created = CreateFontIndirectW(&font);
    HGDIOBJ old = SelectObject(dc, created);
    SIZE extent{};
    GetTextExtentPoint32W(dc, L"AB", 2, &extent);
    SelectObject(dc, old);
    DeleteObject(created);
    DeleteDC(dc);
    const int h = extent.cy;
    bool firstBand = false;
    bool secondBand = false;
    for (int y : rows) {
        // For example, with h = 16, ink may lie on rows 0 to 15 or 18 to 33, and nowhere else.
        EXPECT_TRUE(y < h || (y >= h + 2 && y < 2 * h + 2)) << "ink on row " << y;
        firstBand |= y < h;
        secondBand |= y >= h + 2;
    }
    EXPECT_TRUE(firstBand);
    EXPECT_TRUE(secondBand);
    bool pure = false;
    for (int y : rows) {
        for (int x = 0; x < 160; ++x) {
            // Pixel{0xFF, 0, 0} is the text colour 0x000000FF, whose low byte is red. Edge pixels
            // may be blended, so only some pixel must match exactly.
            pure |= At(x, y) == Pixel{0xFF, 0x00, 0x00};
        }
    }
    EXPECT_TRUE(pure) << "the glyphs' cores are in the text colour";
}

TEST_F(CanvasTest, TextInTheKeyColorLeavesNoInk) {
    rt::SetCanvasTextColor(canvas, Key);
    rt::SetCanvasFontSize(canvas, 30);
    rt::WriteCanvasText(canvas, 0, 0, "WWW");
    Take();
    EXPECT_TRUE(InkedRows().empty());
}

TEST_F(CanvasTest, AMillionCharactersOnOneLineAndTenThousandLines) {
    std::string line;
    // 500,000 repeats of a 4-byte string make 2,000,000 bytes on one line, and the 10,000 lines
    // below start at y 20.
    for (int i = 0; i < 500000; ++i) {
        line += "\xCB\xAE\xD3\xA1"; // 水印
    }
    std::string lines;
    for (int i = 0; i < 10000; ++i) {
        lines += "line\r\n";
    }
    rt::SetCanvasTextColor(canvas, 0x000000FF);
    rt::WriteCanvasText(canvas, 0, 0, line);
    rt::WriteCanvasText(canvas, 0, 20, lines);
    Take();
    EXPECT_FALSE(InkedRows().empty());
    // Row 89 is the 90-high canvas's last row, so the lines reach the bottom edge.
    EXPECT_EQ(*InkedRows().rbegin(), 89) << "the lines run off the bottom edge";
}

TEST_F(CanvasTest, APictureKeepsWhatWasDrawnWhenItWasTaken) {
    rt::SetCanvasTextColor(canvas, 0x000000FF);
    rt::WriteCanvasText(canvas, 0, 0, "AB");
    Take();
    const std::set<int> before = InkedRows();
    ASSERT_FALSE(before.empty());
    // Moving the first picture out keeps it whole while the next Take replaces the member.
    const rt::Picture first = std::move(picture);
    rt::WriteCanvasText(canvas, 0, 60, "CD");
    Take();
    const std::set<int> after = InkedRows();
    EXPECT_TRUE(after.contains(*before.begin())) << "the first drawing stays on the canvas";
    EXPECT_GE(*after.rbegin(), 60);
    const PictureReader kept(first);
    ASSERT_TRUE(kept.Valid());
    // The first picture read again must show exactly its original rows, not the later text at y
    // 60.
    EXPECT_EQ(kept.InkedRows(), before) << "drawing after a picture leaves the picture as it was";
}

// Screens of the test's own: one monitor under Wine cannot tell the monitor
// under a point from the one that holds most of a window.
std::optional<POINT> g_askedAt;
int AskedDpi(POINT point) {
    g_askedAt = point;
    return 192;
}

TEST(CanvasFont, FollowsTheScreenUnderTheTopLeftCorner) {
    HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 300, 200, 160, 90, nullptr, nullptr,
                                  nullptr, nullptr);
    HWND canvas = rt::CreateCanvas(parent, CanvasData, CanvasData.geometry);
    // Only the font sizing runs with AskedDpi; the system's function is put back right after.
    const auto systemDpi = std::exchange(rt::PointDpi, AskedDpi);
    rt::SetCanvasFontSize(canvas, 25);
    rt::PointDpi = systemDpi;
    ASSERT_TRUE(g_askedAt.has_value()) << "the canvas did not ask for the DPI at a point";
    // The parent is at screen (300, 200) and the canvas at (0, 0) within it, so the canvas asked
    // at its top-left corner.
    EXPECT_EQ(g_askedAt->x, 300);
    EXPECT_EQ(g_askedAt->y, 200);
    // At 192 dpi 25 points are 67 pixels: a capital W stands taller than a
    // whole line of the 33-pixel font that 96 dpi gives.
    rt::WriteCanvasText(canvas, 0, 0, "W");
    const rt::Picture picture = rt::TakeCanvasPicture(canvas, 0, 0);
    const PictureReader read(picture);
    ASSERT_TRUE(read.Valid());
    // At 192 DPI, 25 points is MulDiv(25, 192, 72), or 67 pixels, so "W" inks more than the 33
    // rows a 96-DPI line holds.
    EXPECT_GT(read.InkedRows().size(), 33u);
    DestroyWindow(parent);
}

TEST_F(CanvasTest, PictureScalesToARequestedSize) {
    rt::SetCanvasTextColor(canvas, 0x000000FF);
    rt::WriteCanvasText(canvas, 0, 0, "AB");
    const rt::PixelRect natural = PictureReader(rt::TakeCanvasPicture(canvas, 0, 0)).Part();
    Take(-50, 45);
    // A width of -50 with a height of 45 gives 80 x 45, half of 160 x 90. The stored part halves
    // by the same factor.
    EXPECT_EQ(read->Width(), 80);
    EXPECT_EQ(read->Height(), 45);
    EXPECT_EQ(read->Part().width, natural.width / 2);
    EXPECT_EQ(read->Part().height, natural.height / 2);
    EXPECT_FALSE(InkedRows().empty());
}

// A canvas as large as a 4K screen, in a hidden window.
class ScreenSizedCanvasTest : public ::testing::Test {
  protected:
    static constexpr rt::ControlData Data = {.name = "canvas",
                                             .kind = rt::ControlKind::Canvas,
                                             .geometry = {0, 0, 3840, 2160},
                                             .color = Key};
    HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 3840, 2160, nullptr, nullptr,
                                  nullptr, nullptr);
    HWND canvas = rt::CreateCanvas(parent, Data, Data.geometry);
    ~ScreenSizedCanvasTest() override { DestroyWindow(parent); }
};

TEST_F(ScreenSizedCanvasTest, StoresTheTextsExtentAloneWithEveryInkedPixelInside) {
    struct Case {
        const char* text;
        int x, y, points;
        int most; // pixels that the part may span each way: a few lines' heights
    };
    const Case cases[] = {
        {"K7MQ:Qorvath", 0, 0, 25, 400},
        {"\xCB\xAE\xD3\xA1\r\nfjQ|_", 0, 0, 25, 200}, // a linked font's glyphs, descenders
        {"AB\r\nCD", 900, 700, 200, 1500},
        {"W", 3800, 2130, 25, 100}, // running past the right and bottom edges
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh canvas for each case keeps earlier text from widening the stored part.
        HWND fresh = rt::CreateCanvas(parent, Data, Data.geometry);
        rt::SetCanvasTextColor(fresh, 0x000000FF);
        rt::SetCanvasFontSize(fresh, c.points);
        rt::WriteCanvasText(fresh, c.x, c.y, c.text);
        const rt::Picture picture = rt::TakeCanvasPicture(fresh, 0, 0);
        DestroyWindow(fresh);
        const PictureReader read(picture);
        ASSERT_TRUE(read.Valid());
        const rt::PixelRect part = read.Part();
        EXPECT_LE(part.width, c.most) << "a part, not the screen";
        EXPECT_LE(part.height, c.most);
        // The stored part starts at or before the point where the text was written.
        EXPECT_TRUE(part.x <= c.x && part.y <= c.y) << "it starts at the first cell or before";
        EXPECT_LE(part.x + part.width, 3840);
        EXPECT_LE(part.y + part.height, 2160);
        // The part's own edges hold no ink, except where the canvas ends:
        // ink that reached an edge might have gone on past it.
        const int right = part.x + part.width - 1;
        const int bottom = part.y + part.height - 1;
        const auto inkless = [&read](int x0, int y0, int x1, int y1) {
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    if (!(read.At(x, y) == KeyPixel)) {
                        return false;
                    }
                }
            }
            return true;
        };
        EXPECT_TRUE(part.x == 0 || inkless(part.x, part.y, part.x, bottom)) << "left edge";
        EXPECT_TRUE(part.y == 0 || inkless(part.x, part.y, right, part.y)) << "top edge";
        EXPECT_TRUE(right == 3839 || inkless(right, part.y, right, bottom)) << "right edge";
        EXPECT_TRUE(bottom == 2159 || inkless(part.x, bottom, right, bottom)) << "bottom edge";
        EXPECT_FALSE(inkless(part.x, part.y, right, bottom)) << "the text is drawn";
        // Where the text stands, which decides where it can be seen: from
        // its first cell, within the part.
        const rt::PixelRect text = picture.frame->text;
        EXPECT_EQ(text.x, c.x);
        EXPECT_EQ(text.y, c.y);
        EXPECT_TRUE(text.width > 0 && text.height > 0);
        EXPECT_TRUE(part.x <= text.x && text.x + text.width <= part.x + part.width &&
                    part.y <= text.y && text.y + text.height <= part.y + part.height);
    }
}

TEST_F(ScreenSizedCanvasTest, TextWhollyOffTheCanvasStoresNothing) {
    rt::SetCanvasTextColor(canvas, 0x000000FF);
    // y 5000 and x 4000 are beyond the 3840 x 2160 canvas, so neither write inks any pixel.
    rt::WriteCanvasText(canvas, 0, 5000, "AB");
    rt::WriteCanvasText(canvas, 4000, 0, "AB");
    const rt::Picture picture = rt::TakeCanvasPicture(canvas, 0, 0);
    EXPECT_TRUE(picture.file.Empty());
    ASSERT_TRUE(picture.frame.has_value());
    // With no pixels stored, the frame still gives the canvas's full size, and a zero-width text
    // rectangle marks that no text stands on it.
    EXPECT_EQ(picture.frame->size.width, 3840);
    EXPECT_EQ(picture.frame->size.height, 2160);
    EXPECT_EQ(picture.frame->text.width, 0) << "no text stands on the canvas";
}

} // namespace
