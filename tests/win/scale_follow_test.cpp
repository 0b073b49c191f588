/*
 * Checks that when the display scale under a window's picture changes, the window draws the
 * picture again at the new scale and repaints only where the old and new text stand. OwnScreens
 * replaces rt::PointDpi with ScreenDpi for the life of a test, so each test sets the scale of two
 * screens through g_firstDpi and g_secondDpi. Painted gives a top-down 32-bit bitmap into which a
 * window (through WM_PRINTCLIENT) or a Background paints, so that two paintings can be compared
 * pixel by pixel. CountingSource records each scale the window asks it to draw at, and Make sends
 * each kind of message that can tell of a change.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "runtime/controls/canvas.h"
#include "runtime/forms/properties.h"
#include "runtime/forms/window.h"
#include "runtime/picture/bmp.h"
#include "runtime/system/dpi.h"
#include "test_window.h"

namespace {

// The canvas colour and the key colour of CountingSource's frames.
constexpr rt::Color Key = 0x00FF8800;
constexpr int Width = 640;
constexpr int Height = 400;

// Two screens of the test's own, side by side, each with its scale: Wine has
// one DPI for every monitor and sends no WM_DPICHANGED, so the runtime's seam
// stands in for the monitors.
constexpr LONG SecondScreenLeft = 4000;
int g_firstDpi = 96;
int g_secondDpi = 96;
// Screens are split only by x: a point at x 4100 gets g_secondDpi and one at x 50 gets g_firstDpi,
// whatever its y.
int ScreenDpi(POINT point) {
    return point.x < SecondScreenLeft ? g_firstDpi : g_secondDpi;
}

class OwnScreens {
  public:
    // Installs ScreenDpi and keeps the seam it replaces for the destructor; both scales start at
    // 96 so that no test sees another's scales.
    OwnScreens() : system_(std::exchange(rt::PointDpi, ScreenDpi)) {
        g_firstDpi = g_secondDpi = 96;
    }
    ~OwnScreens() { rt::PointDpi = system_; }
    OwnScreens(const OwnScreens&) = delete;
    OwnScreens& operator=(const OwnScreens&) = delete;

  private:
    int (*system_)(POINT);
};

// A borderless window that paints its picture in tile mode, as the overlay
// does, on the first screen.
constexpr rt::WindowData PictureForm = [] {
    rt::WindowData form = HiddenTestForm;
    form.border = rt::Border::None;
    form.width = Width;
    form.height = Height;
    form.pictureMode = rt::PictureMode::Tile;
    return form;
}();
constexpr rt::ControlData CanvasControl[] = {{.name = "canvas",
                                              .kind = rt::ControlKind::Canvas,
                                              .geometry = {0, 0, Width, Height},
                                              .color = Key}};
constexpr rt::WindowData CanvasForm = [] {
    rt::WindowData form = PictureForm;
    form.controls = CanvasControl;
    return form;
}();

// Two writes in two colours and sizes, one of them through a linked font.
void Draw(HWND canvas) {
    rt::SetCanvasTextColor(canvas, 0x000000FF);
    rt::SetCanvasFontSize(canvas, 12);
    rt::WriteCanvasText(canvas, 0, 0, "AB\r\nCD");
    rt::SetCanvasTextColor(canvas, 0x00F1AF16);
    rt::SetCanvasFontSize(canvas, 16);
    rt::WriteCanvasText(canvas, 200, 150, "\xCB\xAE\xD3\xA1 Qorvath");
}

// A 32-bit bitmap of the client size that a window or a background paints into.
class Painted {
  public:
    Painted() {
        BITMAPINFO info{};
        // The negative height makes the bitmap top-down, so pixel i of Pixels is row i / Width,
        // column i % Width from the top-left.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), Width, -Height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        // dc_ already exists here, made by its member initializer before the constructor body
        // runs.
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        old_ = SelectObject(dc_, bitmap_);
    }
    ~Painted() {
        // The bitmap is selected out before DeleteObject, which does not delete a bitmap still
        // selected into a DC.
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    Painted(const Painted&) = delete;
    Painted& operator=(const Painted&) = delete;

    HDC Dc() const { return dc_; }
    std::vector<std::uint32_t> Pixels() const {
        // Batched GDI drawing reaches the DIB bits only once flushed, so reading without this
        // could miss the last paint.
        GdiFlush();
        const auto* first = static_cast<const std::uint32_t*>(bits_);
        return {first, first + Width * Height};
    }

  private:
    HDC dc_ = CreateCompatibleDC(nullptr);
    void* bits_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

// How many pixels two paintings differ in.
std::size_t Differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        count += a[i] != b[i];
    }
    // Pixels one painting has and the other lacks count as differing: 10 against 12 pixels that
    // agree where both exist gives 2.
    return count + (a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

// What the window paints of its background, as it would on the screen.
std::vector<std::uint32_t> WindowPixels(HWND window) {
    const Painted painted;
    // The window paints its client area into the off-screen bitmap, drawing as it would on the
    // screen.
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(painted.Dc()), PRF_CLIENT);
    return painted.Pixels();
}

// Where a picture's stored part lies, as a window paints it once at the
// client origin.
RECT PartOf(const rt::Picture& picture) {
    const std::optional<rt::BmpView> file = rt::ParseBmp(picture.file.View());
    if (!file) {
        // A picture whose file does not parse gives an empty rectangle, which adds nothing to a
        // union.
        return RECT{};
    }
    const int x = picture.frame->partX;
    const int y = picture.frame->partY;
    // AbsHeight is used because a BMP height may be negative for a top-down file.
    return RECT{x, y, x + file->width, y + static_cast<int>(file->AbsHeight())};
}

TEST(TextScale, AScaleChangeUnderTheTextDrawsItAsAFreshDrawingAtTheNewScaleWouldAndRepaintsThat) {
    const OwnScreens screens;
    rt::Window* window = rt::LoadWindow(CanvasForm);
    ASSERT_NE(window, nullptr);
    const HWND hwnd = window->hwnd;
    // Shown, so that it keeps what is to be repainted.
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    rt::Control& canvas = rt::ControlOf(*window, "canvas");
    Draw(canvas.hwnd);
    rt::Picture picture = rt::TakeCanvasPicture(canvas.hwnd, 0, 0);
    // The canvas goes once its picture is taken, so that the window shows only its background
    // picture.
    rt::DestroyControl(*window, canvas);
    const RECT before = PartOf(picture);
    rt::SetBackgroundPicture(*window, std::move(picture));
    const std::vector<std::uint32_t> at96 = WindowPixels(hwnd);
    const rt::PixelRect text96 = window->background.TextArea().value();
    // Clears any pending update, so that the update region read later holds only what the scale
    // change invalidated.
    ValidateRect(hwnd, nullptr);

    g_firstDpi = 144;
    // Only the setting change tells the window of the new 144 on the first screen; the picture's
    // source decides how it draws again.
    SendMessageW(hwnd, WM_SETTINGCHANGE, 0, 0);

    // A canvas drawn afresh at 144 dpi, as Add would draw it there.
    HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, Width, Height, nullptr,
                                  nullptr, nullptr, nullptr);
    // Created at the client origin on the first screen, which now reports 144, so the same Draw
    // yields the text at the new scale.
    HWND fresh = rt::CreateCanvas(parent, CanvasControl[0], CanvasControl[0].geometry);
    Draw(fresh);
    rt::Picture freshPicture = rt::TakeCanvasPicture(fresh, 0, 0);
    const RECT after = PartOf(freshPicture);
    rt::Background expected;
    expected.SetPicture(std::move(freshPicture));
    DestroyWindow(parent);
    const Painted painted;
    expected.Paint(painted.Dc(), RECT{0, 0, Width, Height}, SIZE{Width, Height},
                   rt::PictureMode::Tile, rt::DefaultColor);

    const std::vector<std::uint32_t> at144 = WindowPixels(hwnd);
    EXPECT_GT(Differing(at144, at96), 0u) << "the text is drawn again";
    // Equal pixel for pixel: the window's redrawn picture is what a fresh drawing at 144 would
    // paint in tile mode.
    EXPECT_EQ(Differing(at144, painted.Pixels()), 0u) << "as a fresh drawing at 144 dpi";
    EXPECT_GT(window->background.TextArea().value().height, text96.height)
        << "the window says where the larger text stands";
    RECT repaint{};
    // The expected update region is the union of the text parts before and after, e.g. the smaller
    // 96 part inside the larger 144 part.
    UnionRect(&repaint, &before, &after);
    RECT update{};
    GetUpdateRect(hwnd, &update, FALSE);
    EXPECT_TRUE(EqualRect(&update, &repaint))
        << "what is repainted is the parts of the two pictures, not the whole window: ("
        << update.left << ", " << update.top << ")-(" << update.right << ", " << update.bottom
        << ")";
    DestroyWindow(hwnd);
}

// A picture drawn at a display scale whose source tells what it is asked to draw.
class CountingSource : public rt::PictureSource,
                       public std::enable_shared_from_this<CountingSource> {
  public:
    // Each call is recorded before drawing, so the test sees every scale asked for, repeated ones
    // included.
    rt::Picture DrawAt(int dpi) const override {
        asked.push_back(dpi);
        return At(dpi);
    }
    // Draws without recording, for setting the starting picture; shared_from_this needs the source
    // owned by a shared_ptr, as make_shared gives.
    rt::Picture At(int dpi) const {
        rt::Picture picture;
        picture.frame = rt::Picture::Frame{{Width, Height}, 0, 0, Key};
        picture.dpi = dpi;
        picture.source = shared_from_this();
        return picture;
    }
    mutable std::vector<int> asked;
};

enum class Change { DisplayChange, SettingChange, DpiChanged, MoveToSecondScreen, MoveOnFirst };

void Make(Change change, HWND window) {
    RECT outer{};
    // Read first so that WM_DPICHANGED suggests the window's own rectangle and the window neither
    // moves nor resizes.
    GetWindowRect(window, &outer);
    const UINT quiet = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    switch (change) {
    case Change::DisplayChange:
        SendMessageW(window, WM_DISPLAYCHANGE, 32, MAKELPARAM(1920, 1080));
        break;
    case Change::SettingChange:
        SendMessageW(window, WM_SETTINGCHANGE, 0, 0);
        break;
    case Change::DpiChanged:
        // For the monitor that holds most of the window, where it stays.
        SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&outer));
        break;
    case Change::MoveToSecondScreen:
        // x 4100 lies past SecondScreenLeft, so the window now stands on the second screen.
        SetWindowPos(window, nullptr, SecondScreenLeft + 100, 100, 0, 0, quiet);
        break;
    case Change::MoveOnFirst:
        // Still left of SecondScreenLeft: the same screen, whatever the second one's scale.
        SetWindowPos(window, nullptr, 50, 60, 0, 0, quiet);
        break;
    }
}

TEST(TextScale, IsDrawnAgainOnlyWhenTheScaleUnderTheTextChangesWhateverTellsOfIt) {
    struct Case {
        const char* what;
        int firstDpi; // under the text, unless it moves
        int secondDpi;
        Change change;
        std::vector<int> asked;
    };
    // The scale asked for is empty wherever the scale under the text stays 96; otherwise it is the
    // one new scale, asked for once.
    const Case cases[] = {
        {"a display change, the scale as it was", 96, 96, Change::DisplayChange, {}},
        {"a move on the same screen", 96, 144, Change::MoveOnFirst, {}},
        {"WM_DPICHANGED for a scale change on the other screen", 96, 144, Change::DpiChanged, {}},
        {"WM_DPICHANGED for a scale change under the text", 144, 96, Change::DpiChanged, {144}},
        {"a setting change", 144, 96, Change::SettingChange, {144}},
        {"a display change", 120, 96, Change::DisplayChange, {120}},
        {"a move by the system onto a screen of another scale",
         96,
         144,
         Change::MoveToSecondScreen,
         {144}},
    };
    const OwnScreens screens;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rt::Window* window = rt::LoadWindow(PictureForm);
        ASSERT_NE(window, nullptr);
        const auto source = std::make_shared<CountingSource>();
        // Both screens at 96 while the picture is set, so it starts at the scale under it and
        // setting it asks nothing.
        g_firstDpi = g_secondDpi = 96;
        rt::SetBackgroundPicture(*window, source->At(96));
        g_firstDpi = c.firstDpi;
        g_secondDpi = c.secondDpi;
        Make(c.change, window->hwnd);
        EXPECT_EQ(source->asked, c.asked);
        // A display change with the scales unchanged must ask for no further drawing after the
        // first redraw.
        Make(Change::DisplayChange, window->hwnd);
        EXPECT_EQ(source->asked, c.asked) << "once drawn at the new scale, never again";
        DestroyWindow(window->hwnd);
    }
}

} // namespace
