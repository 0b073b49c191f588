/*
 * Checks the layered-window helpers. They must set WS_EX_LAYERED, and WS_EX_TRANSPARENT for
 * click-through, and store a colour key and alpha that GetLayeredWindowAttributes reads back. It
 * also checks that they bind their user32 functions once and reuse them.
 */
#include <gtest/gtest.h>

#include "platform/layered/layered_window.h"
#include "platform/layered/system_functions.h"

namespace {

// A popup that starts with WS_EX_TOOLWINDOW and WS_EX_WINDOWEDGE and is destroyed with the object.
struct TopLevel {
    HWND hwnd = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_WINDOWEDGE, L"STATIC", L"layered",
                                WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ~TopLevel() { DestroyWindow(hwnd); }
    LONG ExStyle() const { return GetWindowLongW(hwnd, GWL_EXSTYLE); }
};

struct Attributes {
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
};

// Attributes start at zero, so a failed read shows as zeros.
Attributes Read(HWND window) {
    Attributes a;
    GetLayeredWindowAttributes(window, &a.key, &a.alpha, &a.flags);
    return a;
}

// The window starts with other extended bits, so an exact WS_EX_LAYERED shows that ApplyColorKey
// writes the whole extended style.
TEST(Layered, ColorKeyWritesTheLayeredBitAlone) {
    TopLevel window;
    layered::ApplyColorKey(window.hwnd, 0x00FF8800);
    EXPECT_EQ(window.ExStyle(), WS_EX_LAYERED);
    const Attributes a = Read(window.hwnd);
    EXPECT_EQ(a.key, 0x00FF8800u);
    EXPECT_EQ(a.flags, static_cast<DWORD>(LWA_COLORKEY));
}

// WS_EX_ACCEPTFILES, added after the key, must survive; click-through adds WS_EX_TRANSPARENT, and
// turning it off leaves only WS_EX_LAYERED.
TEST(Layered, TransparencyWithClickThroughKeepsTheOtherBits) {
    TopLevel window;
    layered::ApplyColorKey(window.hwnd, 0x00FF8800);
    SetWindowLongW(window.hwnd, GWL_EXSTYLE, window.ExStyle() | WS_EX_ACCEPTFILES);
    layered::ApplyTransparency(window.hwnd, 100, 0x00FF8800, true);
    EXPECT_EQ(window.ExStyle(), WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_ACCEPTFILES);
    const Attributes a = Read(window.hwnd);
    EXPECT_EQ(a.key, 0x00FF8800u);
    EXPECT_EQ(a.alpha, 100);
    EXPECT_EQ(a.flags, static_cast<DWORD>(LWA_COLORKEY | LWA_ALPHA));
    layered::ApplyTransparency(window.hwnd, 100, 0x00FF8800, false);
    EXPECT_EQ(window.ExStyle(), WS_EX_LAYERED);
}

// A key of 0 sets only LWA_ALPHA, with no colour key.
TEST(Layered, BlackKeyMeansOpacityAlone) {
    TopLevel window;
    layered::ApplyTransparency(window.hwnd, 100, 0, true);
    const Attributes a = Read(window.hwnd);
    EXPECT_EQ(a.alpha, 100);
    EXPECT_EQ(a.flags, static_cast<DWORD>(LWA_ALPHA));
}

// The bound address and module handle are read after one call and must be unchanged after a second
// one.
TEST(Layered, FunctionsAreBoundOnceFromUser32) {
    TopLevel window;
    layered::ApplyTransparency(window.hwnd, 100, 0x00FF8800, true);
    layered::SystemFunctions& functions = layered::Functions();
    const FARPROC bound = functions.setLayeredWindowAttributes.address;
    const HMODULE module = functions.setLayeredWindowAttributes.module.get();
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound, GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetLayeredWindowAttributes"));
    EXPECT_NE(functions.getWindowLong.address, nullptr);
    layered::ApplyTransparency(window.hwnd, 50, 0x00FF8800, true);
    EXPECT_EQ(functions.setLayeredWindowAttributes.address, bound);
    EXPECT_EQ(functions.setLayeredWindowAttributes.module.get(), module);
}

} // namespace
