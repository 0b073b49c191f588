/*
 * Tests how the forms runtime handles window events on Windows. It covers the order of the created
 * and first-activated events inside LoadWindow, icon removal on close, re-adding the icon after a
 * taskbar-created message, the themed background, focus returning to controls, mouse tracking on
 * hide, and clamping of position and size writes. Each test loads its own window and destroys it
 * at the end. The counters are used only by the first test's handlers.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <shellapi.h>

#include "resources/tray_icon_data.h"
#include "runtime/forms/focus.h"
#include "runtime/forms/properties.h"
#include "runtime/forms/topmost.h"
#include "runtime/forms/window.h"
#include "runtime/tray/tray_rules.h"
#include "test_window.h"

namespace {

int g_created = 0;
int g_firstActivated = 0;
bool g_createdBeforeActivated = false;

void CountCreated() {
    ++g_created;
}
// Records whether creation had run exactly once by the time first activation arrives.
void CountFirstActivated() {
    g_createdBeforeActivated = g_created == 1;
    ++g_firstActivated;
}

constexpr rt::WindowData ShownForm = [] {
    rt::WindowData form = ShownTestForm();
    form.onCreated = CountCreated;
    form.onFirstActivated = CountFirstActivated;
    return form;
}();

TEST(WindowEvents, FirstActivatedRunsOnceInsideTheLoadAfterCreated) {
    rt::Window* window = rt::LoadWindow(ShownForm);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(g_created, 1);
    EXPECT_EQ(g_firstActivated, 1) << "the load returns after the first activation";
    EXPECT_TRUE(g_createdBeforeActivated);
    // Switching to another window and back must not raise the first-activated event a second time.
    HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50,
                                 nullptr, nullptr, nullptr, nullptr);
    SetActiveWindow(other);
    PumpMessages();
    SetActiveWindow(window->hwnd);
    PumpMessages();
    EXPECT_EQ(g_firstActivated, 1);
    DestroyWindow(other);
    DestroyWindow(window->hwnd);
}

TEST(WindowEvents, ClosingAWindowDeletesItsIcon) {
    rt::Window* window = rt::LoadWindow(HiddenTestForm);
    ASSERT_NE(window, nullptr);
    HWND hwnd = window->hwnd;
    rt::SetTrayIcon(*window, TrayIconData());
    ASSERT_TRUE(IconPresent(hwnd));
    // The test expects WM_CLOSE to destroy the window and to delete its icon along with it.
    SendMessageW(hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(IconPresent(hwnd));
}

TEST(WindowEvents, ANewNotificationAreaGetsTheIconAgain) {
    rt::Window* window = rt::LoadWindow(HiddenTestForm);
    ASSERT_NE(window, nullptr);
    rt::SetTrayIcon(*window, TrayIconData());
    // As after a restart of the shell: the notification area has forgotten the icon.
    NOTIFYICONDATAA record{};
    record.cbSize = NOTIFYICONDATAA_V1_SIZE;
    record.hWnd = window->hwnd;
    record.uID = rt::TrayIconId;
    Shell_NotifyIconA(NIM_DELETE, &record);
    ASSERT_FALSE(IconPresent(window->hwnd));
    SendMessageW(window->hwnd, rt::TaskbarCreatedMessage(), 0, 0);
    EXPECT_TRUE(IconPresent(window->hwnd));
    DestroyWindow(window->hwnd);
}

TEST(WindowEvents, ThemedControlsGetTheBackgroundBehindThem) {
    rt::Window* window = rt::LoadWindow(HiddenTestForm);
    ASSERT_NE(window, nullptr);
    // The 8 by 8 bitmap is filled black. If the print drew nothing, the centre pixel would stay
    // black instead of the button face colour.
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 8);
    ReleaseDC(nullptr, screen);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, 8, 8, BLACKNESS);
    SendMessageW(window->hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    EXPECT_EQ(GetPixel(dc, 4, 4), GetSysColor(COLOR_BTNFACE));
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    DestroyWindow(window->hwnd);
}

// The test expects the edit box, which is stored last, to receive the initial focus.
constexpr rt::ControlData FocusControls[] = {
    {.name = "按钮", .kind = rt::ControlKind::Button, .geometry = {10, 10, 60, 24}, .text = L"OK"},
    {.name = "框", .kind = rt::ControlKind::EditBox, .geometry = {10, 40, 60, 24}},
};

constexpr rt::WindowData FocusForm = ShownTestForm(FocusControls);

TEST(WindowEvents, FocusGivenToTheWindowStaysWithItsControls) {
    rt::Window* window = rt::LoadWindow(FocusForm);
    ASSERT_NE(window, nullptr);
    HWND button = window->controls[0].hwnd;
    HWND box = window->controls[1].hwnd;
    ASSERT_EQ(GetFocus(), box) << "the tab order runs from the last control stored";
    // The test expects a forward move from the edit box to wrap around to the button.
    rt::MoveFocus(*window, true);
    ASSERT_EQ(GetFocus(), button);
    // The system at times focuses a form itself, as when restoring it from the taskbar.
    SetFocus(window->hwnd);
    EXPECT_EQ(GetFocus(), button) << "focus taken from a control goes back to it";
    DestroyWindow(window->hwnd);
}

constexpr rt::ControlData ButtonControls[] = {
    {.name = "按钮", .kind = rt::ControlKind::Button, .geometry = {10, 10, 60, 24}, .text = L"OK"},
};

constexpr rt::WindowData ButtonForm = ShownTestForm(ButtonControls);

// Asks which window the thread's mouse tracking currently serves; hwndTrack and dwFlags come back
// filled in.
TRACKMOUSEEVENT Tracking() {
    TRACKMOUSEEVENT query{sizeof query, TME_QUERY, nullptr, 0};
    TrackMouseEvent(&query);
    return query;
}

TEST(WindowEvents, AHiddenWindowLeavesNothingTracked) {
    rt::Window* window = rt::LoadWindow(ButtonForm);
    ASSERT_NE(window, nullptr);
    HWND button = window->controls[0].hwnd;
    RECT rect{};
    GetWindowRect(button, &rect);
    // Places the pointer over the button so the leave tracking has a hover to track.
    SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    // As a themed button tracks the pointer for its hot look.
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, button, 0};
    ASSERT_TRUE(TrackMouseEvent(&track));
    ASSERT_EQ(Tracking().hwndTrack, button);
    rt::SetVisible(*window, false);
    const TRACKMOUSEEVENT left = Tracking();
    // After hiding, any tracking that remains must not be leave tracking on the button.
    EXPECT_FALSE(left.hwndTrack == button && (left.dwFlags & TME_LEAVE));
    DestroyWindow(window->hwnd);
}

constexpr rt::WindowData BorderlessForm = [] {
    rt::WindowData form = HiddenTestForm;
    form.border = rt::Border::None;
    return form;
}();

// The test expects out-of-range writes to be clamped: 40000 becomes 32627, -40000 becomes -32627,
// and a width of -5 becomes 0. Neither these writes nor the topmost change may activate or show
// the hidden window.
TEST(WindowEvents, WritesClampAndNeverActivate) {
    rt::Window* window = rt::LoadWindow(BorderlessForm);
    ASSERT_NE(window, nullptr);
    rt::SetLeft(window->hwnd, 40000);
    rt::SetTop(window->hwnd, -40000);
    rt::SetWidth(window->hwnd, -5);
    rt::SetHeight(window->hwnd, 300);
    RECT rect{};
    GetWindowRect(window->hwnd, &rect);
    EXPECT_EQ(rect.left, 32627);
    EXPECT_EQ(rect.top, -32627);
    EXPECT_EQ(rect.right - rect.left, 0);
    EXPECT_EQ(rect.bottom - rect.top, 300);
    EXPECT_NE(GetActiveWindow(), window->hwnd);
    rt::SetAlwaysOnTop(*window, true);
    EXPECT_TRUE(GetWindowLongW(window->hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_FALSE(IsWindowVisible(window->hwnd));
    DestroyWindow(window->hwnd);
}

} // namespace
