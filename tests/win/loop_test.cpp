/*
 * Tests rt::RunMessageLoop. It must keep running while any loaded window exists, even a hidden
 * one, and return 0 once the last is destroyed. With no window loaded, it must return at once
 * without taking a queued message.
 */
#include <gtest/gtest.h>

#include "runtime/forms/loaded_windows.h"
#include "runtime/forms/window.h"
#include "runtime/loop/program.h"
#include "test_window.h"

namespace {

// The hidden test form under another name, so both can be loaded at once.
constexpr rt::WindowData SecondForm = [] {
    rt::WindowData form = HiddenTestForm;
    form.name = "SecondWindow";
    return form;
}();

// A TIMERPROC gets no user data, so the timer reaches the second window and reports back through
// these.
HWND g_later = nullptr;
bool g_loopStillRan = false;

void CALLBACK CloseLater(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    // The first window is gone and the other is hidden: the loop must still run.
    g_loopStillRan = true;
    DestroyWindow(g_later);
}

// The loop ends when no loaded window is left, so each test starts with none.
class MessageLoopTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(rt::LoadedWindowCount(), 0u) << "a window was leaked"; }
};

// The WM_CLOSE is handled inside the loop; 200 ms later the timer destroys the hidden second
// window, which must end the loop.
TEST_F(MessageLoopTest, HiddenWindowKeepsItRunningAndTheLastOneEndsItWithZero) {
    rt::Window* first = rt::LoadWindow(HiddenTestForm);
    rt::Window* second = rt::LoadWindow(SecondForm);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(IsWindowVisible(first->hwnd));
    EXPECT_EQ(rt::LoadedWindowCount(), 2u);
    g_later = second->hwnd;
    PostMessageW(first->hwnd, WM_CLOSE, 0, 0);
    SetTimer(nullptr, 0, 200, CloseLater);
    EXPECT_EQ(rt::RunMessageLoop(), 0);
    EXPECT_TRUE(g_loopStillRan);
    EXPECT_EQ(rt::LoadedWindowCount(), 0u);
    EXPECT_EQ(rt::FindLoadedWindow(HiddenTestForm), nullptr);
}

// The message is posted first; if the loop had pumped, PeekMessageW would find nothing.
TEST_F(MessageLoopTest, ReturnsAtOnceWithoutWindows) {
    constexpr UINT Waiting = WM_APP + 1;
    PostThreadMessageW(GetCurrentThreadId(), Waiting, 0, 0);
    EXPECT_EQ(rt::RunMessageLoop(), 0);
    MSG message{};
    EXPECT_TRUE(PeekMessageW(&message, nullptr, Waiting, Waiting, PM_REMOVE))
        << "the loop took a message although no window was loaded";
}

} // namespace
