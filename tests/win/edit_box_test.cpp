/*
 * Tests edit boxes built from control tables. NumberBoxTest loads a one-box form whose integer
 * edit box is 32 pixels high. It checks that the client area is exactly one text line, centred
 * vertically, and that the bands above and below hit-test as border, so a click there focuses the
 * box without moving the caret. InputMethodTest loads the settings form and checks that only the
 * text box has an input context and takes WM_IME_CHAR text.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <imm.h>

#include <string>

#include "runtime/forms/window.h"
#include "runtime/text/cp936.h"
#include "test_window.h"
#include "ui/settings/settings_form.h"

namespace {

// The tab order runs from the last control stored: the button has the focus first.
constexpr rt::ControlData NumberBoxControls[] = {
    {.name = "编辑框3",
     .kind = rt::ControlKind::EditBox,
     .geometry = {10, 10, 80, 32},
     .text = L"1405",
     .editMode = rt::EditMode::Integer},
    {.name = "按钮", .kind = rt::ControlKind::Button, .geometry = {100, 10, 60, 24}, .text = L"OK"},
};

constexpr rt::WindowData NumberBoxForm = ShownTestForm(NumberBoxControls);

// Selects the box's own font into a DC of the box and takes the height of one glyph as the line
// height. The previous object is restored before the DC is released.
int LineHeightOf(HWND edit) {
    HDC dc = GetDC(edit);
    HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(edit, WM_GETFONT, 0, 0)));
    SIZE extent{};
    GetTextExtentPoint32W(dc, L"W", 1, &extent);
    SelectObject(dc, previous);
    ReleaseDC(edit, dc);
    return extent.cy;
}

class NumberBoxTest : public ::testing::Test {
  protected:
    // Index 0 is the box and 1 the button, in table order. outer_ is the screen rectangle read
    // once here, so a test that moves the box must read it again.
    void SetUp() override {
        window_ = rt::LoadWindow(NumberBoxForm);
        ASSERT_NE(window_, nullptr);
        box_ = window_->controls[0].hwnd;
        button_ = window_->controls[1].hwnd;
        GetWindowRect(box_, &outer_);
    }
    // A SetUp that failed has loaded no window.
    void TearDown() override {
        if (window_ != nullptr) {
            DestroyWindow(window_->hwnd);
        }
    }

    // The client area's top and bottom, in pixels below the box's outer top.
    std::pair<int, int> ClientSpan() const {
        RECT client{};
        GetClientRect(box_, &client);
        MapWindowPoints(box_, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
        return {client.top - outer_.top, client.bottom - outer_.top};
    }

    // WM_NCHITTEST takes screen coordinates, so the offsets are added to the box's outer corner.
    LRESULT HitTest(int x, int y) const {
        return SendMessageW(box_, WM_NCHITTEST, 0, MAKELPARAM(outer_.left + x, outer_.top + y));
    }

    rt::Window* window_ = nullptr;
    HWND button_ = nullptr;
    HWND box_ = nullptr;
    RECT outer_{};
};

// For example, with an edge of 2 and a 16-pixel line, inner is 28, so the line must span rows 8 to
// 24.
TEST_F(NumberBoxTest, TextLineIsOneLineHighAndCentredInTheInnerArea) {
    const int edge = GetSystemMetrics(SM_CYEDGE);
    const int inner = 32 - 2 * edge;
    const int line = LineHeightOf(box_);
    const auto [top, bottom] = ClientSpan();
    EXPECT_EQ(bottom - top, line);
    EXPECT_EQ(top, edge + (inner - line) / 2);
}

// top - 1 and bottom are the first rows outside the client span. Focus starts on the button, so a
// click in the band must move the focus to the box while the selection stays at 2..2.
TEST_F(NumberBoxTest, BandsAreFrameAndAClickThereKeepsTheCaret) {
    const auto [top, bottom] = ClientSpan();
    ASSERT_GT(top, GetSystemMetrics(SM_CYEDGE)) << "no band above the line";
    EXPECT_EQ(HitTest(20, top - 1), HTBORDER);
    EXPECT_EQ(HitTest(20, bottom), HTBORDER);
    EXPECT_EQ(HitTest(20, top), HTCLIENT);

    SendMessageW(box_, EM_SETSEL, 2, 2);
    ASSERT_EQ(GetFocus(), button_);
    const LPARAM band = MAKELPARAM(outer_.left + 20, outer_.top + top - 1);
    SendMessageW(box_, WM_NCLBUTTONDOWN, HitTest(20, top - 1), band);
    EXPECT_EQ(GetFocus(), box_);
    EXPECT_EQ(Selection(box_), std::make_pair(DWORD{2}, DWORD{2})) << "the caret stays put";
}

// The box is moved down to 60 and grown to 40 high, and outer_ is read again so the offsets are
// relative to the new place.
TEST_F(NumberBoxTest, BandsFollowTheBoxWhenItMovesAndGrows) {
    SetWindowPos(box_, nullptr, 10, 60, 80, 40, SWP_NOZORDER | SWP_NOACTIVATE);
    GetWindowRect(box_, &outer_);
    const auto [top, bottom] = ClientSpan();
    EXPECT_EQ(HitTest(20, top - 1), HTBORDER);
    EXPECT_EQ(HitTest(20, bottom), HTBORDER);
    EXPECT_EQ(HitTest(20, top), HTCLIENT);
}

// The number boxes take no text from an input method; the text box takes all of it.
class InputMethodTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window_ = rt::LoadWindow(SettingsWindow);
        ASSERT_NE(window_, nullptr);
    }
    // A SetUp that failed has loaded no window.
    void TearDown() override {
        if (window_ != nullptr) {
            DestroyWindow(window_->hwnd);
        }
    }

    HWND Box(rt::ControlName name) { return rt::ControlOf(*window_, name).hwnd; }

    rt::Window* window_ = nullptr;
};

struct BoxUse {
    rt::ControlName name;
    bool takesInput;
};

constexpr BoxUse Boxes[] = {{TextBox, true}, {FontSizeBox, false}, {XBox, false}, {YBox, false}};

TEST_F(InputMethodTest, OnlyTheTextBoxHasAnInputContext) {
    for (const BoxUse& box : Boxes) {
        // Each context that is obtained is released, and the release goes to the same window.
        const HIMC context = ImmGetContext(Box(box.name));
        EXPECT_EQ(context != nullptr, box.takesInput) << box.name;
        if (context != nullptr) {
            ImmReleaseContext(Box(box.name), context);
        }
    }
}

// For the text box, the two typed characters must appear together in order; any other box must
// keep its text unchanged, compared in the converted text form. PumpMessages runs anything the
// handlers posted before the text is read.
TEST_F(InputMethodTest, CharactersFromAnInputMethodReachOnlyTheTextBox) {
    for (const BoxUse& box : Boxes) {
        const std::string before = rt::WindowText(Box(box.name));
        for (const wchar_t typed : {L'a', L'水'}) {
            SendMessageW(Box(box.name), WM_IME_CHAR, typed, 1);
        }
        PumpMessages();
        const std::wstring after = rt::WideFromText(rt::WindowText(Box(box.name)));
        if (box.takesInput) {
            EXPECT_NE(after.find(L"a水"), std::wstring::npos) << box.name;
        } else {
            EXPECT_EQ(rt::TextFromWide(after), before) << box.name;
        }
    }
}

} // namespace
