#include <gtest/gtest.h>

#include <windows.h>

#include "runtime/forms/properties.h"
#include "runtime/forms/window.h"
#include "test_window.h"

namespace {

constexpr rt::WindowData BorderlessForm = [] {
    rt::WindowData form = HiddenTestForm;
    form.border = rt::Border::None;
    return form;
}();

POINT TopLeft(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return {rect.left, rect.top};
}

// Someone other than the program moves the window, as Wine does when the X
// window manager has placed it.
void MoveFromOutside(HWND window, int left, int top) {
    SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool At(HWND window, LONG left, LONG top) {
    const POINT now = TopLeft(window);
    return now.x == left && now.y == top;
}

// A borderless window that the program has put at (left, top).
rt::Window* Placed(int left, int top) {
    rt::Window* window = rt::LoadWindow(BorderlessForm);
    if (window != nullptr) {
        rt::SetLeft(window->hwnd, left);
        rt::SetTop(window->hwnd, top);
    }
    return window;
}

TEST(Placement, AWindowThatTheProgramPlacedGoesBackOnceAndGivesInToAMoveAskedTwice) {
    rt::Window* window = Placed(1405, 770);
    ASSERT_NE(window, nullptr);
    const HWND hwnd = window->hwnd;
    ASSERT_TRUE(At(hwnd, 1405, 770));

    MoveFromOutside(hwnd, 0, 0);
    EXPECT_TRUE(At(hwnd, 1405, 770)) << "a move that the program did not make is refused";
    MoveFromOutside(hwnd, 200, 100);
    EXPECT_TRUE(At(hwnd, 1405, 770)) << "so is another one";
    MoveFromOutside(hwnd, 200, 100);
    EXPECT_TRUE(At(hwnd, 200, 100)) << "the same move asked for twice in a row is granted";

    rt::SetLeft(hwnd, 100);
    rt::SetTop(hwnd, -20);
    EXPECT_TRUE(At(hwnd, 100, -20)) << "the program's own moves always pass";
    rt::SetWidth(hwnd, 640);
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    EXPECT_EQ(rect.right - rect.left, 640);
    SetWindowPos(hwnd, nullptr, 0, 0, 10, 10, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    GetWindowRect(hwnd, &rect);
    EXPECT_EQ(rect.right - rect.left, 640) << "its size is kept as well";
    DestroyWindow(hwnd);
}

// The window settles after each display change; done once it has.
bool Settled(const rt::Window& window) {
    return !window.placement.settling;
}

TEST(Placement, AMoveOffAPlaceThatNoMonitorShowsIsTheSystemsToMake) {
    const int beyond = GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    rt::Window* window = Placed(beyond + 100, 0);
    ASSERT_NE(window, nullptr);
    MoveFromOutside(window->hwnd, 30, 40);
    EXPECT_TRUE(At(window->hwnd, 30, 40));
    DestroyWindow(window->hwnd);
}

// Wine announces no display change that it did not make itself, and the
// window manager's move is all that shows one: there a window moved off its
// place looks at the monitors after a wait and asks for its place again.
TEST(Placement, AWindowMovedOffItsPlaceAsksForItAgainAfterAWait) {
    rt::Window* window = Placed(300, 200);
    ASSERT_NE(window, nullptr);
    const HWND hwnd = window->hwnd;
    MoveFromOutside(hwnd, 0, 0);
    MoveFromOutside(hwnd, 0, 0);
    ASSERT_TRUE(At(hwnd, 0, 0)) << "a move asked for twice is granted";
    EXPECT_FALSE(Settled(*window)) << "it looks again after a wait, not at once";
    ASSERT_TRUE(PumpUntil([&] { return Settled(*window); }));
    EXPECT_TRUE(At(hwnd, 300, 200));
    DestroyWindow(hwnd);
}

// Whether it takes the foreground from another program is for the
// end-to-end tests: under Wine the threads of one process share it.
TEST(Placement, AWindowMinimisedOrHiddenByOthersComesBackAtItsPlace) {
    for (const int command : {SW_MINIMIZE, SW_HIDE}) {
        rt::Window* window = Placed(300, 200);
        ASSERT_NE(window, nullptr);
        const HWND hwnd = window->hwnd;
        rt::SetVisible(*window, true);
        ShowWindow(hwnd, command);
        ASSERT_TRUE(IsIconic(hwnd) || !IsWindowVisible(hwnd));

        SendMessageW(hwnd, WM_DISPLAYCHANGE, 32, MAKELPARAM(1920, 1080));
        EXPECT_TRUE(PumpUntil([&] { return Settled(*window) && IsWindowVisible(hwnd); }))
            << "command " << command;
        EXPECT_FALSE(IsIconic(hwnd));
        EXPECT_TRUE(At(hwnd, 300, 200));
        DestroyWindow(hwnd);
    }
}

TEST(Placement, AWindowThatTheProgramNeverPlacedMovesAtOnce) {
    rt::Window* window = rt::LoadWindow(BorderlessForm);
    ASSERT_NE(window, nullptr);
    MoveFromOutside(window->hwnd, 30, 40);
    EXPECT_TRUE(At(window->hwnd, 30, 40));
    DestroyWindow(window->hwnd);
}

} // namespace
