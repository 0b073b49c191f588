/*
 * Checks how loaded windows react to a WM_DPICHANGED sent by hand. SettingsAtAnotherScale loads
 * the settings form at 96 dpi, moves it to another scale and compares each control's rectangle, in
 * the window's client coordinates, with its table geometry scaled by rt::ScaleToDpi. The same test
 * also checks fonts, texts, focus and caret, then moves the window back to 96 dpi and expects the
 * original layout. Other tests check that a number box recentres its text line, that the colour
 * palette opens at the new size, and that a window placed by the program keeps its physical
 * rectangle instead of the suggested one.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "runtime/forms/properties.h"
#include "runtime/forms/window.h"
#include "runtime/system/dpi_scale.h"
#include "runtime/text/cp936.h"
#include "test_window.h"
#include "ui/settings/settings_form.h"

namespace {

// With a count of 2, MapWindowPoints treats the RECT as its two corner POINTs, turning screen
// coordinates into parent client coordinates.
RECT RectIn(HWND parent, HWND child) {
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// A negative lfHeight is a character height in pixels, as the -14 below shows; if the control
// reports no font, GetObjectW fails and the zeroed height 0 comes back.
int FontHeight(HWND control) {
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font,
               &font);
    return font.lfHeight;
}

// Sends what the system sends when the window reaches a screen of another
// scale; Wine, with one screen, never does.
void MoveToScale(HWND window, int dpi, const RECT& suggested) {
    // The new dpi goes in both words of wParam, and lParam points at the suggested screen
    // rectangle; SendMessageW returns only after the handler has run.
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

class SettingsAtAnotherScale : public ::testing::Test {
  protected:
    // Every expected size is ScaleToDpi of the table geometry, so the window must start at the
    // base dpi for the trip out and back to mean anything.
    void SetUp() override {
        window_ = rt::LoadWindow(SettingsWindow);
        ASSERT_NE(window_, nullptr);
        ASSERT_EQ(window_->dpi, rt::BaseDpi) << "the tests run at 100 %";
    }
    // A SetUp that failed has loaded no window.
    void TearDown() override {
        if (window_ != nullptr) {
            DestroyWindow(window_->hwnd);
        }
    }

    HWND Control(rt::ControlName name) const { return rt::ControlOf(*window_, name).hwnd; }

    // Each control's name goes with its failures, so a wrong rectangle points at the control.
    void ExpectLaidOutAt(int dpi) const {
        for (const rt::Control& control : window_->controls) {
            const rt::Geometry& g = control.data->geometry;
            const RECT rect = RectIn(window_->hwnd, control.hwnd);
            EXPECT_EQ(rect.left, rt::ScaleToDpi(g.left, dpi)) << control.data->name;
            EXPECT_EQ(rect.top, rt::ScaleToDpi(g.top, dpi)) << control.data->name;
            EXPECT_EQ(rect.right - rect.left, rt::ScaleToDpi(g.width, dpi)) << control.data->name;
            EXPECT_EQ(rect.bottom - rect.top, rt::ScaleToDpi(g.height, dpi)) << control.data->name;
        }
    }

    rt::Window* window_ = nullptr;
};

// Texts are saved in control order, so after rescaling, index i still names the same control.
TEST_F(SettingsAtAnotherScale, IsLaidOutAgainAndKeepsTextsValuesFocusAndCaret) {
    HWND xBox = Control(XBox);
    SetFocus(xBox);
    SendMessageW(xBox, EM_SETSEL, 2, 2);
    SetWindowTextW(Control(TextBox), L"水印\r\n第二行");
    std::vector<std::string> texts;
    for (const rt::Control& control : window_->controls) {
        texts.push_back(rt::WindowText(control.hwnd));
    }
    const int labelFont = FontHeight(Control(AddButton));
    const int textFont = FontHeight(Control(TextBox));
    ASSERT_NE(labelFont, 0);
    ASSERT_EQ(textFont, -14);
    RECT before{};
    GetWindowRect(window_->hwnd, &before);

    const RECT suggested{100, 50, 100 + 505, 50 + 796};
    MoveToScale(window_->hwnd, 144, suggested);

    RECT after{};
    GetWindowRect(window_->hwnd, &after);
    EXPECT_TRUE(EqualRect(&after, &suggested)) << "the window takes the rectangle suggested";
    ExpectLaidOutAt(144);
    EXPECT_EQ(FontHeight(Control(TextBox)), -21) << "14 pixels at 96 dpi, MulDiv(14, 144, 96)";
    EXPECT_EQ(FontHeight(Control(AddButton)), rt::FontHeightAtDpi(labelFont, 144));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(rt::WindowText(window_->controls[i].hwnd), texts[i])
            << window_->controls[i].data->name;
    }
    EXPECT_EQ(GetFocus(), xBox);
    EXPECT_EQ(Selection(xBox), std::make_pair(DWORD{2}, DWORD{2})) << "the caret stays put";

    // Back at 100 % everything is where it was, to the pixel.
    MoveToScale(window_->hwnd, 96, before);
    ExpectLaidOutAt(96);
    EXPECT_EQ(FontHeight(Control(TextBox)), textFont);
    EXPECT_EQ(FontHeight(Control(AddButton)), labelFont);
}

// inner is the box's outer height of 32 at 96 dpi, scaled to 192 dpi, minus the top and bottom
// edges. The client area is one line high, and its top must sit the edge plus half the leftover
// below the outer top. For example, with an edge of 2, a scaled height of 64 and a 30-pixel line,
// inner is 60 and the line starts at 2 + 15 = 17. Integer division puts an odd spare pixel below
// the line.
TEST_F(SettingsAtAnotherScale, NumberBoxesCentreTheirTextLineInTheNewFont) {
    MoveToScale(window_->hwnd, 192, RECT{0, 0, 674, 1062});
    HWND box = Control(FontSizeBox);
    RECT client{};
    GetClientRect(box, &client);
    const int edge = GetSystemMetrics(SM_CYEDGE);
    const int inner = rt::ScaleToDpi(32, 192) - 2 * edge;
    const int line = client.bottom;
    EXPECT_GT(line, 20) << "one line of the font at 192 dpi";
    const RECT outer = RectIn(window_->hwnd, box);
    POINT top{0, 0};
    ClientToScreen(box, &top);
    ScreenToClient(window_->hwnd, &top);
    EXPECT_EQ(top.y - outer.top, edge + (inner - line) / 2);
}

// Finds the palette by class name and visibility among this thread's windows, stopping at the
// first one.
BOOL CALLBACK FindPalette(HWND window, LPARAM found) {
    wchar_t name[32] = {};
    GetClassNameW(window, name, 32);
    if (lstrcmpW(name, L"rt.ColorPalette") == 0 && IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// Drops the colour picker's palette, measures its client area and closes it.
SIZE PaletteSize(HWND picker) {
    SendMessageW(picker, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(picker, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    HWND palette = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindPalette, reinterpret_cast<LPARAM>(&palette));
    RECT client{};
    GetClientRect(palette, &client);
    SendMessageW(palette, WM_KEYDOWN, VK_ESCAPE, 1);
    return SIZE{client.right, client.bottom};
}

// 144 over 96 is 3/2; the 2-pixel tolerance allows for rounding in the scaled palette.
TEST_F(SettingsAtAnotherScale, ThePaletteOpensAtTheNewScale) {
    const SIZE at96 = PaletteSize(Control(ColorPicker));
    ASSERT_GT(at96.cx, 0) << "no palette opened";
    MoveToScale(window_->hwnd, 144, RECT{0, 0, 505, 796});
    const SIZE at144 = PaletteSize(Control(ColorPicker));
    EXPECT_NEAR(at144.cx, at96.cx * 3 / 2, 2);
    EXPECT_NEAR(at144.cy, at96.cy * 3 / 2, 2);
}

constexpr rt::ControlData PlacedControls[] = {
    {.name = "canvas", .kind = rt::ControlKind::Canvas, .geometry = {0, 0, 136, 40}},
};

// A borderless copy of the hidden test form with one canvas, so the window's rectangle is just
// what the program sets.
constexpr rt::WindowData PlacedForm = [] {
    rt::WindowData form = HiddenTestForm;
    form.border = rt::Border::None;
    form.controls = PlacedControls;
    return form;
}();

// The rectangle set by the program differs from the suggested one, and the window must keep its
// own, in the same physical pixels.
TEST(ProgramPlacedWindow, KeepsItsPhysicalPlaceAtAnotherScale) {
    rt::Window* window = rt::LoadWindow(PlacedForm);
    ASSERT_NE(window, nullptr);
    rt::SetLeft(window->hwnd, 1405);
    rt::SetTop(window->hwnd, 770);
    rt::SetWidth(window->hwnd, 1920);
    rt::SetHeight(window->hwnd, 1080);
    MoveToScale(window->hwnd, 144, RECT{0, 0, 2880, 1620});
    RECT rect{};
    GetWindowRect(window->hwnd, &rect);
    EXPECT_EQ(rect.left, 1405);
    EXPECT_EQ(rect.top, 770);
    EXPECT_EQ(rect.right - rect.left, 1920);
    EXPECT_EQ(rect.bottom - rect.top, 1080);
    DestroyWindow(window->hwnd);
}

} // namespace
