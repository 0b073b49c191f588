/*
 * Exercises a colour picker control hosted in a plain top-level window. Each test creates the
 * picker, then opens its palette with a synthesized click or key, and checks the palette window,
 * the focus and the value read back through rt::ColorPickerValue. The test holds no handle to the
 * palette or to the colour dialog, so it finds them by enumerating this thread's visible windows
 * owned by the host. Keys are sent synchronously, so each expectation sees the state right after
 * the handler returns. The dialog test cancels the dialog from a thread timer that fires inside
 * the dialog's modal loop, and talks to that timer through two file-scope globals.
 */
#include "runtime/controls/color_picker.h"
#include "runtime/controls/controls.h"

#include <gtest/gtest.h>

#include "test_window.h"

namespace {

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xFFFFFF;
// The cell one right and one down from black, the first cell.
constexpr std::uint32_t kOrange = RGB(0xFF, 0x66, 0x00);

// Carries the query into MatchOwned through the LPARAM and the result back out; found stays null
// when no window matches.
struct OwnedSearch {
    HWND owner;
    const wchar_t* className;
    HWND found;
};

// Returning FALSE stops EnumThreadWindows at the first match, so found holds the first matching
// window in enumeration order; a null className accepts any class.
BOOL CALLBACK MatchOwned(HWND window, LPARAM lParam) {
    auto& search = *reinterpret_cast<OwnedSearch*>(lParam);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    const bool classMatches = search.className == nullptr || lstrcmpW(name, search.className) == 0;
    // A hidden window never matches, so a palette that is hidden rather than destroyed reads as
    // closed.
    if (classMatches && IsWindowVisible(window) && GetWindow(window, GW_OWNER) == search.owner) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

// A visible top-level window of this thread owned by owner.
HWND FindOwned(HWND owner, const wchar_t* className = nullptr) {
    OwnedSearch search{owner, className, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), MatchOwned, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A TIMERPROC gets no user data, so the test and CancelColorDialog share these; the test sets both
// before arming the timer.
HWND dialogOwner = nullptr;
bool dialogSeen = false;

// Runs inside the colour dialog's modal loop.
void CALLBACK CancelColorDialog(HWND, UINT, UINT_PTR, DWORD) {
    // Only windows of the standard dialog class #32770 owned by the host count. If the dialog is
    // not up yet, the timer fires again 50 ms later. Posting lets the dialog's own loop handle the
    // cancel.
    if (HWND dialog = FindOwned(dialogOwner, L"#32770")) {
        dialogSeen = true;
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    }
}

class ColorPickerTest : public ::testing::Test {
  protected:
    // A second RegisterClassW for the same name fails, and the result is ignored, so later tests
    // reuse the first registration. The host must be active before any test, because the
    // activation and focus expectations are measured against it.
    void SetUp() override {
        WNDCLASSW host{};
        host.lpfnWndProc = DefWindowProcW;
        host.hInstance = GetModuleHandleW(nullptr);
        host.lpszClassName = L"ColorPickerTestHost";
        RegisterClassW(&host);
        host_ = CreateWindowExW(0, host.lpszClassName, L"Color picker test",
                                WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 320, 240, nullptr,
                                nullptr, host.hInstance, nullptr);
        ASSERT_NE(host_, nullptr);
        SetForegroundWindow(host_);
        ASSERT_TRUE(PumpUntil([this] { return GetActiveWindow() == host_; }));
    }

    // Draining messages after the destroy keeps leftovers from reaching the next test.
    void TearDown() override {
        DestroyWindow(host_);
        PumpMessages();
    }

    void Create(std::uint32_t initial) {
        picker_ = rt::CreateColorPicker(host_, 20, 20, 64, 24, initial, 96, rt::StockGuiFont());
        ASSERT_NE(picker_, nullptr);
    }

    // Matches any class, so while the colour dialog is open it would also be found; after the
    // dialog closes, null means nothing owned by the host is left.
    HWND Palette() const { return FindOwned(host_); }

    // The click lands at (10, 10) in the picker's client coordinates; returns the palette it
    // opened, or null.
    HWND Click() {
        SendMessageW(picker_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
        SendMessageW(picker_, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
        return Palette();
    }

    // Goes where the keyboard would send it, to the focus window. Nothing is
    // pumped: under Wine the window manager's late focus events would
    // otherwise reactivate the host, whose default handling then takes the
    // focus from the picker.
    static void Key(WPARAM key, UINT message = WM_KEYDOWN, LPARAM flags = 1) {
        // The default flags give a repeat count of 1 in the low word of lParam.
        SendMessageW(GetFocus(), message, key, flags);
    }

    std::uint32_t Value() const { return rt::ColorPickerValue(picker_); }

    HWND host_ = nullptr;
    HWND picker_ = nullptr;
};

// The palette must be a popup tool window that is active and focused, with its top-left corner at
// the picker's bottom-left in screen coordinates.
TEST_F(ColorPickerTest, ClickDropsActivePaletteBelowPicker) {
    Create(kOrange);
    EXPECT_EQ(Value(), kOrange);

    const HWND palette = Click();
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(GetActiveWindow(), palette);
    EXPECT_EQ(GetFocus(), palette);
    EXPECT_TRUE(GetWindowLongPtrW(palette, GWL_STYLE) & WS_POPUP);
    EXPECT_TRUE(GetWindowLongPtrW(palette, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    RECT pickerRect;
    RECT paletteRect;
    GetWindowRect(picker_, &pickerRect);
    GetWindowRect(palette, &paletteRect);
    EXPECT_EQ(paletteRect.left, pickerRect.left);
    EXPECT_EQ(paletteRect.top, pickerRect.bottom);
    EXPECT_EQ(Value(), kOrange);
}

TEST_F(ColorPickerTest, EnterLeavesPaletteClosedAndFocusInPlace) {
    Create(kBlack);
    SetFocus(picker_);
    Key(VK_RETURN);
    Key(VK_RETURN, WM_CHAR);
    EXPECT_EQ(Palette(), nullptr);
    EXPECT_EQ(GetFocus(), picker_);
    EXPECT_EQ(Value(), kBlack);
}
// KF_ALTDOWN shifted into the high word sets the context bit that marks Alt as held. Each case
// starts from a focused picker and ends with Escape, so the cases do not affect each other.
TEST_F(ColorPickerTest, TheKeysOfADropDownListDropThePalette) {
    struct Case {
        const char* keys;
        WPARAM key;
        UINT message;
        LPARAM flags;
    };
    const Case cases[] = {
        {"Space", VK_SPACE, WM_KEYDOWN, 1},
        {"F4", VK_F4, WM_KEYDOWN, 1},
        {"Alt+Down", VK_DOWN, WM_SYSKEYDOWN, 1 | KF_ALTDOWN << 16},
    };
    Create(kBlack);
    for (const Case& c : cases) {
        SetFocus(picker_);
        Key(c.key, c.message, c.flags);
        const HWND palette = Palette();
        ASSERT_NE(palette, nullptr) << c.keys;
        EXPECT_EQ(GetFocus(), palette) << c.keys;
        Key(VK_ESCAPE);
        EXPECT_FALSE(IsWindow(palette)) << c.keys;
        EXPECT_EQ(GetFocus(), picker_) << c.keys;
    }
}

TEST_F(ColorPickerTest, EscapeClosesAndKeepsValue) {
    Create(kBlack);
    const HWND palette = Click();
    ASSERT_NE(palette, nullptr);
    Key(VK_RIGHT);
    Key(VK_DOWN);
    Key(VK_ESCAPE);
    EXPECT_FALSE(IsWindow(palette));
    EXPECT_EQ(Value(), kBlack);
    EXPECT_EQ(GetFocus(), picker_);
}

// From black, Right then Down reaches the cell that kOrange names.
TEST_F(ColorPickerTest, EnterChoosesHighlightedCell) {
    Create(kBlack);
    const HWND palette = Click();
    ASSERT_NE(palette, nullptr);
    Key(VK_RIGHT);
    Key(VK_DOWN);
    EXPECT_EQ(Value(), kBlack) << "moving the highlight must not choose";
    EXPECT_TRUE(IsWindowVisible(palette));
    Key(VK_RETURN);
    EXPECT_EQ(Value(), kOrange);
    EXPECT_FALSE(IsWindow(palette));
    EXPECT_EQ(GetFocus(), picker_);
}

// (10, 10) in the palette's client area is the first cell, black; starting from white makes the
// change visible.
TEST_F(ColorPickerTest, ClickOnCellChoosesIt) {
    Create(kWhite);
    const HWND palette = Click();
    ASSERT_NE(palette, nullptr);
    const LPARAM firstCell = MAKELPARAM(10, 10);
    SendMessageW(palette, WM_MOUSEMOVE, 0, firstCell);
    EXPECT_EQ(Value(), kWhite) << "hovering must not choose";
    SendMessageW(palette, WM_LBUTTONDOWN, MK_LBUTTON, firstCell);
    SendMessageW(palette, WM_LBUTTONUP, 0, firstCell);
    EXPECT_EQ(Value(), kBlack);
    EXPECT_FALSE(IsWindow(palette));
}

TEST_F(ColorPickerTest, DeactivationClosesAndKeepsValue) {
    Create(kBlack);
    const HWND palette = Click();
    ASSERT_NE(palette, nullptr);
    Key(VK_RIGHT);
    // The window manager's focus event for the newly shown palette may come
    // after the switch and give the palette the activation back (Wine 10
    // with openbox), which by design keeps it open; the host takes the
    // activation again until the switch sticks.
    EXPECT_TRUE(PumpUntil([this, palette] {
        if (GetActiveWindow() == palette) {
            SetActiveWindow(host_);
        }
        return !IsWindow(palette);
    }));
    EXPECT_EQ(Value(), kBlack);
}

// SetTimer with no window makes a thread timer whose ID is returned. Key(VK_RETURN) is expected to
// return only after the dialog is cancelled, which is why dialogSeen is checked right after it.
TEST_F(ColorPickerTest, MoreColorsOpensDialogAndCancelKeepsValue) {
    Create(kBlack);
    ASSERT_NE(Click(), nullptr);
    // Down the four rows below black, then onto the entry under the grid.
    for (int row = 0; row < 5; ++row) {
        Key(VK_DOWN);
    }
    dialogOwner = host_;
    dialogSeen = false;
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, CancelColorDialog);
    Key(VK_RETURN);
    KillTimer(nullptr, timer);
    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(Palette(), nullptr);
    EXPECT_EQ(Value(), kBlack);
    EXPECT_EQ(GetFocus(), picker_);
}

} // namespace
