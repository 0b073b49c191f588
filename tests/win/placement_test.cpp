#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "runtime/forms/placement.h"
#include "runtime/forms/properties.h"
#include "runtime/forms/window.h"
#include "runtime/system/messages.h"
#include "test_window.h"

namespace {

using rt::ScreenBox;

constexpr rt::WindowData BorderlessForm = [] {
    rt::WindowData form = HiddenTestForm;
    form.border = rt::Border::None;
    return form;
}();

constexpr ScreenBox Primary{0, 0, 1920, 1080};
constexpr ScreenBox Right{1920, 0, 3200, 1024};
constexpr ScreenBox Above{0, -1080, 1920, 0};
constexpr rt::WindowSystem Windows{.windowManager = false, .announcesDisplayChanges = true};
constexpr rt::WindowSystem Wine{.windowManager = true, .announcesDisplayChanges = false};

// The monitors and the window system that a test puts in place of the
// machine's: Wine gives every test the same single screen, and it is not
// Windows.
std::vector<ScreenBox> g_monitors;
rt::WindowSystem g_system;

// Where the window under test was moved to, in order: every move, the
// program's and the system's, as the window was told of it.
HWND g_watched = nullptr;
std::vector<POINT> g_moves;

LRESULT CALLBACK RecordMoves(int code, WPARAM wParam, LPARAM lParam) {
    const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && call->hwnd == g_watched && call->message == WM_WINDOWPOSCHANGED) {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(call->lParam);
        if (!(pos->flags & SWP_NOMOVE)) {
            g_moves.push_back({pos->x, pos->y});
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

class Placement : public ::testing::Test {
  protected:
    void SetUp() override {
        rt::CurrentMonitors = [] { return g_monitors; };
        rt::CurrentWindowSystem = [] { return g_system; };
        g_monitors = {Primary, Right};
        g_system = Windows;
        g_moves.clear();
        hook_ = SetWindowsHookExW(WH_CALLWNDPROCRET, RecordMoves, nullptr, GetCurrentThreadId());
    }
    void TearDown() override {
        UnhookWindowsHookEx(hook_);
        if (window_ != nullptr) {
            DestroyWindow(window_->hwnd);
        }
        rt::CurrentMonitors = savedMonitors_;
        rt::CurrentWindowSystem = savedSystem_;
        g_watched = nullptr;
    }

    // A screen-sized borderless window that the program has put at (left,
    // top), whose picture holds a 180 x 33 text at its top-left corner, as
    // the watermark's does.
    rt::Window& Overlay(int left, int top) {
        window_ = rt::LoadWindow(BorderlessForm);
        EXPECT_NE(window_, nullptr);
        rt::SetLeft(window_->hwnd, left);
        rt::SetTop(window_->hwnd, top);
        rt::SetWidth(window_->hwnd, 1920);
        rt::SetHeight(window_->hwnd, 1080);
        rt::Picture picture;
        picture.frame = rt::Picture::Frame{{1920, 1080}, 0, 0, 0x00FF8800, {0, 0, 180, 33}};
        rt::SetBackgroundPicture(*window_, std::move(picture));
        g_watched = window_->hwnd;
        g_moves.clear();
        return *window_;
    }

    // The monitors change, and the system says so where it announces changes.
    void Change(std::vector<ScreenBox> monitors) {
        g_monitors = std::move(monitors);
        if (g_system.announcesDisplayChanges) {
            SendMessageW(window_->hwnd, WM_DISPLAYCHANGE, 32, MAKELPARAM(1920, 1080));
        }
    }

    bool Settled() {
        return PumpUntil([&] { return !window_->placement.settling; });
    }

    // Whether a look at the monitors is still due: a timer that would wake
    // the program.
    bool LookDue() const { return KillTimer(window_->hwnd, rt::DisplaySettleTimer) != FALSE; }

    int ArrivalsAt(POINT at) const {
        int count = 0;
        for (const POINT& move : g_moves) {
            count += move.x == at.x && move.y == at.y;
        }
        return count;
    }

    rt::Window* window_ = nullptr;

  private:
    HHOOK hook_ = nullptr;
    decltype(rt::CurrentMonitors) savedMonitors_ = rt::CurrentMonitors;
    decltype(rt::CurrentWindowSystem) savedSystem_ = rt::CurrentWindowSystem;
};

POINT TopLeft(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return {rect.left, rect.top};
}

bool At(HWND window, LONG left, LONG top) {
    const POINT now = TopLeft(window);
    return now.x == left && now.y == top;
}

// Someone other than the program moves the window: the system after a
// display change, or Wine when the X window manager has placed it.
void MoveFromOutside(HWND window, int left, int top) {
    SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

TEST_F(Placement, OnWindowsTheSystemsMoveIsGrantedAndNothingWatches) {
    const HWND hwnd = Overlay(2100, 300).hwnd;
    MoveFromOutside(hwnd, 0, 300);
    EXPECT_TRUE(At(hwnd, 0, 300));
    EXPECT_FALSE(window_->placement.settling);
    EXPECT_FALSE(LookDue()) << "nothing wakes the program until a change is announced";
}

TEST_F(Placement, OnWindowsTheWindowGoesBackOnceItsMonitorIsBackAndNotBefore) {
    const HWND hwnd = Overlay(2100, 300).hwnd;
    g_monitors = {Primary};
    MoveFromOutside(hwnd, 0, 300); // the system moves it off the monitor that went
    Change({Primary});
    ASSERT_TRUE(Settled());
    EXPECT_TRUE(At(hwnd, 0, 300)) << "the system's move brought the text into view: kept";
    EXPECT_FALSE(LookDue());

    Change({Primary, Right});
    ASSERT_TRUE(Settled());
    EXPECT_TRUE(At(hwnd, 2100, 300));
    EXPECT_EQ(ArrivalsAt({2100, 300}), 1);
    EXPECT_FALSE(LookDue());
}

TEST_F(Placement, ATextThatNoMonitorShowsAnyMoreGoesOntoTheNearestMonitor) {
    struct Case {
        const char* what;
        std::vector<ScreenBox> before;
        POINT place;
        std::vector<ScreenBox> after;
        POINT rescued;
    };
    const Case cases[] = {
        // The window still meets the primary there, so no one else moves it.
        {"its monitor above gone", {Primary, Above}, {300, -800}, {Primary}, {300, 0}},
        {"its monitor right gone", {Primary, Right}, {3100, 900}, {Primary}, {1740, 900}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_monitors = c.before;
        const HWND hwnd = Overlay(c.place.x, c.place.y).hwnd;
        Change(c.after);
        ASSERT_TRUE(Settled());
        EXPECT_TRUE(At(hwnd, c.rescued.x, c.rescued.y));
        Change(c.before);
        ASSERT_TRUE(Settled());
        EXPECT_TRUE(At(hwnd, c.place.x, c.place.y)) << "back at its place with its monitor";
        DestroyWindow(hwnd);
        window_ = nullptr;
    }
}

TEST_F(Placement, AtAPlaceThatNoMonitorShowedTheWindowStays) {
    const HWND hwnd = Overlay(32627, -20).hwnd;
    Change({Primary});
    ASSERT_TRUE(Settled());
    EXPECT_TRUE(At(hwnd, 32627, -20));
    EXPECT_TRUE(g_moves.empty());
}

// Each time the monitor goes the system moves the window off it; the window
// goes back once the monitors have stopped changing, not after each change.
TEST_F(Placement, ABurstOfChangesSettlesOnce) {
    const HWND hwnd = Overlay(2100, 300).hwnd;
    for (int i = 0; i < 3; ++i) {
        g_monitors = {Primary};
        MoveFromOutside(hwnd, 0, 300);
        Change({Primary});
        Change({Primary, Right});
    }
    ASSERT_TRUE(Settled());
    EXPECT_TRUE(At(hwnd, 2100, 300));
    EXPECT_EQ(ArrivalsAt({2100, 300}), 1);
}

// Shown, the window is in the hands of the test session's window manager.
TEST_F(Placement, AWindowMinimisedOrHiddenByOthersComesBackAtItsPlace) {
    g_system = Wine;
    for (const int command : {SW_MINIMIZE, SW_HIDE}) {
        SCOPED_TRACE(command);
        rt::Window& window = Overlay(300, 200);
        const HWND hwnd = window.hwnd;
        rt::SetVisible(window, true);
        ShowWindow(hwnd, command);
        ASSERT_TRUE(IsIconic(hwnd) || !IsWindowVisible(hwnd));
        SendMessageW(hwnd, WM_DISPLAYCHANGE, 32, MAKELPARAM(1920, 1080));
        EXPECT_TRUE(PumpUntil([&] { return !window.placement.settling && IsWindowVisible(hwnd); }));
        EXPECT_FALSE(IsIconic(hwnd));
        EXPECT_TRUE(At(hwnd, 300, 200));
        EXPECT_TRUE(IsWindowEnabled(hwnd)) << "enabled again once shown";
        DestroyWindow(hwnd);
        window_ = nullptr;
    }
}

TEST_F(Placement, AWindowManagerIsRefusedOnceThenKeepsTheWindowWhereItInsists) {
    g_system = Wine;
    const HWND hwnd = Overlay(1800, 1000).hwnd;
    MoveFromOutside(hwnd, 0, 0);
    EXPECT_TRUE(At(hwnd, 1800, 1000)) << "the manager's first placement is refused";
    MoveFromOutside(hwnd, 1728, 972);
    EXPECT_TRUE(At(hwnd, 1800, 1000)) << "and so is another rectangle";
    MoveFromOutside(hwnd, 1728, 972);
    EXPECT_TRUE(At(hwnd, 1728, 972)) << "the same rectangle asked again: kept there";
    ASSERT_TRUE(PumpUntil([&] { return At(hwnd, 1800, 1000); }))
        << "the place asked for once more a while later";
    MoveFromOutside(hwnd, 1728, 972);
    ASSERT_TRUE(Settled());
    EXPECT_TRUE(At(hwnd, 1728, 972)) << "refused again: kept there";
    EXPECT_FALSE(LookDue());

    rt::SetLeft(hwnd, 100);
    EXPECT_TRUE(At(hwnd, 100, 972)) << "the program's own moves always pass";
    SetWindowPos(hwnd, nullptr, 0, 0, 10, 10, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    EXPECT_EQ(rect.right - rect.left, 1920) << "its size is kept as well";
}

// Under Wine the window manager may move the window off a monitor that the
// program sees go only a few looks later, or that goes and comes back
// between two looks.
TEST_F(Placement, UnderWineAWindowManagerThatMovedTheWindowForMonitorsNotSeenIsFollowed) {
    g_system = Wine;
    for (const bool seenLate : {true, false}) {
        SCOPED_TRACE(seenLate ? "the monitor seen gone late" : "gone and back unseen");
        rt::Window& window = Overlay(2100, 300);
        window.placement.looks = rt::Backoff({50, 1000, 50, std::nullopt}); // shortened
        MoveFromOutside(window.hwnd, 1728, 300);
        MoveFromOutside(window.hwnd, 1728, 300);
        ASSERT_TRUE(At(window.hwnd, 1728, 300)) << "kept where the manager insists";
        if (seenLate) {
            const ULONGLONG conceded = GetTickCount64();
            PumpUntil([&] { return GetTickCount64() - conceded > 500; }); // the old monitors
            g_monitors = {Primary};
            ASSERT_TRUE(PumpUntil([&] { return window.placement.monitorsSeen == g_monitors; }))
                << "still looking when the program sees the monitor gone";
            EXPECT_TRUE(At(window.hwnd, 1728, 300));
            g_monitors = {Primary, Right};
        }
        EXPECT_TRUE(PumpUntil([&] { return At(window.hwnd, 2100, 300); }));
        ASSERT_TRUE(Settled());
        EXPECT_FALSE(LookDue());
        DestroyWindow(window.hwnd);
        window_ = nullptr;
    }
}

TEST_F(Placement,
       AWindowManagerMayMoveAWindowWhoseTextNoMonitorShowsAnyMoreThoughTheWindowMeetsOne) {
    g_system = Wine;
    g_monitors = {Primary, Above};
    const HWND hwnd = Overlay(300, -800).hwnd;
    g_monitors = {Primary};
    MoveFromOutside(hwnd, 300, 0);
    EXPECT_TRUE(At(hwnd, 300, 0));
}

TEST_F(Placement, APlaceThatNoMonitorShowsIsKeptAgainstTheWindowManagersFirstPlacement) {
    g_system = Wine;
    const HWND hwnd = Overlay(-1800, 500).hwnd;
    MoveFromOutside(hwnd, 0, 0);
    EXPECT_TRUE(At(hwnd, -1800, 500));
}

TEST_F(Placement, UnderWineAMonitorThatComesBackUnannouncedIsFoundAtALook) {
    g_system = Wine;
    const HWND hwnd = Overlay(2100, 300).hwnd;
    g_monitors = {Primary};
    MoveFromOutside(hwnd, 0, 300); // the window manager, the monitor gone
    EXPECT_TRUE(window_->placement.settling) << "the move is all that shows the change";
    g_monitors = {Primary, Right};
    EXPECT_TRUE(PumpUntil([&] { return At(hwnd, 2100, 300); }));
    ASSERT_TRUE(Settled()) << "the looks end once it stands at its place";
    EXPECT_FALSE(LookDue());
}

TEST_F(Placement, UnderWineTheLooksForAMonitorThatNeverComesBackEnd) {
    g_system = Wine;
    rt::Window& window = Overlay(2100, 300);
    window.placement.looks = rt::Backoff({50, 1, 100, 500}); // ten minutes, shortened
    g_monitors = {Primary};
    MoveFromOutside(window.hwnd, 0, 300);
    ASSERT_TRUE(window.placement.settling);
    ASSERT_TRUE(Settled());
    EXPECT_FALSE(LookDue());
    EXPECT_TRUE(At(window.hwnd, 0, 300));
}

TEST_F(Placement, AMoveOfAWindowThatTheProgramNeverPlacedIsNeverRefused) {
    g_system = Wine;
    rt::Window* window = rt::LoadWindow(BorderlessForm);
    ASSERT_NE(window, nullptr);
    MoveFromOutside(window->hwnd, 30, 40);
    EXPECT_TRUE(At(window->hwnd, 30, 40));
    DestroyWindow(window->hwnd);
}

} // namespace
