/*
 * Checks that a canvas's picture, which stores only the part its text can ink, reads back pixel
 * for pixel equal to the same text drawn straight into a screen-sized 24-bit bitmap. ScreenBitmap
 * fills with the key colour, then draws each CR LF line with the stock GUI font at a fixed 96 DPI.
 * rt::PointDpi is swapped for FixedDpi for the whole run, so the canvas sizes its font at the same
 * DPI whatever monitor it lands on. It is restored afterwards. Cases cover several lines, glyphs
 * from a linked font, a large size, and text past the edges.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>

#include "picture_reader.h"
#include "runtime/controls/canvas.h"
#include "runtime/controls/controls.h"
#include "runtime/system/dpi.h"

namespace {

constexpr rt::Color Key = 0x00FF8800;
constexpr rt::Color TextColor = 0x00F1AF16;
constexpr int Dpi = 96;

// Stands in for rt::PointDpi so that font sizes do not depend on the monitor.
int FixedDpi(POINT) {
    return Dpi;
}

// The text drawn the plain way: the whole screen in one 24-bit bitmap filled
// with the key colour, the canvas font, each line with TextOutW at (0, y), y
// going down by the line's extent height and 2 pixels. Lines end at CR LF.
class ScreenBitmap {
  public:
    // dc_ is declared after width_ and height_ and initialised in place, so it exists before the
    // body makes the DIB in it.
    ScreenBitmap(int width, int height) : width_(width), height_(height) {
        BITMAPINFO info{};
        // A negative height makes the DIB top-down, so At's row y is the y-th row from the top.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        old_ = SelectObject(dc_, bitmap_);
        const RECT all{0, 0, width, height};
        HBRUSH key = CreateSolidBrush(Key);
        FillRect(dc_, &all, key);
        DeleteObject(key);
    }
    ~ScreenBitmap() {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }

    void Draw(const std::string& text, int points) {
        LOGFONTW members{};
        GetObjectW(rt::StockGuiFont(), sizeof members, &members);
        // A negative lfHeight asks for that character height in pixels: 25 points at 96 DPI is
        // MulDiv(25, 96, 72), or 33.
        members.lfHeight = -MulDiv(points, Dpi, 72);
        members.lfCharSet = DEFAULT_CHARSET;
        members.lfOutPrecision = OUT_DEFAULT_PRECIS;
        members.lfClipPrecision = CLIP_DEFAULT_PRECIS;
        members.lfQuality = PROOF_QUALITY;
        members.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
        HFONT font = CreateFontIndirectW(&members);
        HGDIOBJ previous = SelectObject(dc_, font);
        SetTextColor(dc_, TextColor);
        // A transparent background changes only glyph pixels, leaving the key fill between them.
        SetBkMode(dc_, TRANSPARENT);
        int y = 0;
        // The loop runs while begin <= size, so empty text and text ending in CR LF still give a
        // final empty line. When no CR LF is left, find returns npos and min clamps end to the
        // text's size. begin then moves past size and the loop ends.
        for (std::size_t begin = 0; begin <= text.size();) {
            const std::size_t end = std::min(text.find("\r\n", begin), text.size());
            const std::wstring line = Wide(text.substr(begin, end - begin));
            SIZE extent{};
            GetTextExtentPoint32W(dc_, line.c_str(), static_cast<int>(line.size()), &extent);
            TextOutW(dc_, 0, y, line.c_str(), static_cast<int>(line.size()));
            // Each line moves down by its own extent height plus 2 pixels, as the class comment
            // describes.
            y += extent.cy + 2;
            begin = end + 2;
        }
        SelectObject(dc_, previous);
        DeleteObject(font);
        GdiFlush();
    }

    Pixel At(int x, int y) const {
        // 24-bit DIB rows are padded to 4 bytes: width 1366 gives 4098 bytes, rounded up to 4100.
        const int stride = (width_ * 3 + 3) / 4 * 4;
        const auto* p = static_cast<const std::uint8_t*>(bits_) + y * stride + x * 3;
        // The bytes are stored blue, green, red; Pixel takes red, green, blue.
        return {p[2], p[1], p[0]};
    }

  private:
    static std::wstring Wide(const std::string& text) {
        std::wstring wide(text.size(), L'\0');
        // Converting from code page 936 yields at most one wide character per input byte, so
        // text.size() is enough room. The result is then cut to the count returned.
        wide.resize(MultiByteToWideChar(936, 0, text.data(), static_cast<int>(text.size()),
                                        wide.data(), static_cast<int>(wide.size())));
        return wide;
    }

    int width_;
    int height_;
    HDC dc_ = CreateCompatibleDC(nullptr);
    void* bits_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

std::string PastTheEdges() {
    std::string text;
    for (int line = 1; line <= 60; ++line) {
        if (line == 3) {
            for (int i = 0; i < 80; ++i) {
                text += "\xCB\xAE\xD3\xA1"; // 水印
            }
        } else {
            text += "line " + std::to_string(line) + " of the watermark";
        }
        text += "\r\n";
    }
    return text;
}

// The canvas draws off-screen, into a surface that covers only what its text
// can ink, and its picture stores only that part: the whole picture must
// still be, pixel for pixel, what drawing the text straight onto the screen
// gives.
TEST(CanvasOnTheScreen, ItsPictureIsTheTextDrawnStraightIntoAScreenSizedBitmap) {
    struct Case {
        const char* name;
        std::string text;
        int points;
    };
    const Case cases[] = {
        {"several lines", "AB\r\nCD\r\nthe third line, the longest", 25},
        {"a linked font's glyphs", "\xCB\xAE\xD3\xA1 Qorvath\r\n\xD6\xD0\xCE\xC4 fjQ|_", 25},
        {"a large size", "K7MQ:Qorvath", 200},
        {"past the right and bottom edges", PastTheEdges(), 25},
    };
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    // The canvas fills the whole screen in the key colour, matching ScreenBitmap's fill.
    const rt::ControlData data = {.name = "canvas",
                                  .kind = rt::ControlKind::Canvas,
                                  .geometry = {0, 0, width, height},
                                  .color = Key};
    HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, width, height, nullptr,
                                  nullptr, nullptr, nullptr);
    // The system's function is kept so it can be put back after the loop.
    const auto systemDpi = std::exchange(rt::PointDpi, FixedDpi);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND canvas = rt::CreateCanvas(parent, data, data.geometry);
        rt::SetCanvasTextColor(canvas, TextColor);
        rt::SetCanvasFontSize(canvas, c.points);
        rt::WriteCanvasText(canvas, 0, 0, c.text);
        // The picture is asked for at the screen's size, so it can be compared pixel for pixel
        // with ScreenBitmap.
        const rt::Picture picture = rt::TakeCanvasPicture(canvas, width, height);
        DestroyWindow(canvas);
        const PictureReader read(picture);
        ASSERT_TRUE(read.Valid());
        ASSERT_EQ(read.Width(), width);
        ASSERT_EQ(read.Height(), height);
        ScreenBitmap screen(width, height);
        screen.Draw(c.text, c.points);
        int differing = 0;
        int inked = 0;
        // Starts inverted, with left at the width and right at 0, so the first mismatch sets it.
        // It ends as the box around every differing pixel.
        RECT where{width, height, 0, 0};
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const Pixel expected = screen.At(x, y);
                // Counting reference pixels that are not the key colour rules out a pass where
                // neither side drew anything.
                inked += !(expected == KeyPixel);
                if (!(read.At(x, y) == expected)) {
                    ++differing;
                    where = {std::min<LONG>(where.left, x), std::min<LONG>(where.top, y),
                             std::max<LONG>(where.right, x + 1),
                             std::max<LONG>(where.bottom, y + 1)};
                }
            }
        }
        EXPECT_GT(inked, 0) << "the text is drawn";
        EXPECT_EQ(differing, 0) << "within (" << where.left << ", " << where.top << ")-("
                                << where.right << ", " << where.bottom << ")";
    }
    rt::PointDpi = systemDpi;
    DestroyWindow(parent);
}

} // namespace
