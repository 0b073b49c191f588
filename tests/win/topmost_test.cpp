#include <gtest/gtest.h>

#include <windows.h>

#include <thread>

#include "runtime/forms/topmost.h"
#include "runtime/forms/window.h"
#include "test_window.h"

namespace {

constexpr rt::WindowData OverlayLikeForm = [] {
    rt::WindowData form = HiddenTestForm;
    form.border = rt::Border::None;
    return form;
}();

// True when `upper` stands above `lower` in the z-order.
bool Above(HWND upper, HWND lower) {
    for (HWND below = GetWindow(upper, GW_HWNDNEXT); below != nullptr;
         below = GetWindow(below, GW_HWNDNEXT)) {
        if (below == lower) {
            return true;
        }
    }
    return false;
}

RECT RectOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

// What tells an always-on-top window that another one may have come above it.
struct Event {
    const char* name;
    void (*raise)(HWND window, HWND other);
};

void PrintTo(const Event& event, std::ostream* out) {
    *out << event.name;
}

const Event Events[] = {
    {"LosingTheActivation",
     [](HWND window, HWND other) {
         SendMessageW(window, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(other));
     }},
    {"AnotherWindowBecomingTheForegroundWindow",
     [](HWND, HWND other) {
         // As user32 raises it for every foreground change, here from a thread
         // other than the window's: its own thread's changes are skipped.
         std::thread([other] {
             NotifyWinEvent(EVENT_SYSTEM_FOREGROUND, other, OBJID_WINDOW, CHILDID_SELF);
         }).join();
     }},
    {"ADisplayChange",
     [](HWND window, HWND) {
         SendMessageW(window, WM_DISPLAYCHANGE, 32,
                      MAKELPARAM(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
     }},
};

// Both windows are shown without the activation, as the overlay stands
// while another program is used; under Wine the window manager then leaves
// their stacking to the windows' own z-order.
class KeepOnTopTest : public ::testing::TestWithParam<Event> {
  protected:
    void SetUp() override {
        window_ = rt::LoadWindow(OverlayLikeForm);
        ASSERT_NE(window_, nullptr);
        const RECT at = RectOf(window_->hwnd);
        other_ = CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"other", WS_POPUP, at.left, at.top, 80,
                                 60, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(other_, nullptr);
        rt::SetAlwaysOnTop(*window_, true);
        ShowWindow(window_->hwnd, SW_SHOWNOACTIVATE);
        ShowWindow(other_, SW_SHOWNOACTIVATE);
        PumpMessages();
    }
    // A SetUp that failed may have made neither window.
    void TearDown() override {
        if (other_ != nullptr) {
            DestroyWindow(other_);
        }
        if (window_ != nullptr) {
            DestroyWindow(window_->hwnd);
        }
    }

    rt::Window* window_ = nullptr;
    HWND other_ = nullptr;
};

TEST_P(KeepOnTopTest, PutsItBackOnTopWithoutActivatingMovingOrSizingIt) {
    SetWindowPos(other_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ASSERT_TRUE(Above(other_, window_->hwnd));
    const HWND active = GetActiveWindow();
    const RECT placed = RectOf(window_->hwnd);

    GetParam().raise(window_->hwnd, other_);

    EXPECT_TRUE(PumpUntil([this] { return Above(window_->hwnd, other_); }));
    EXPECT_EQ(GetActiveWindow(), active);
    EXPECT_NE(GetActiveWindow(), window_->hwnd);
    EXPECT_TRUE(GetWindowLongW(window_->hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
    const RECT now = RectOf(window_->hwnd);
    EXPECT_TRUE(EqualRect(&placed, &now));
}

INSTANTIATE_TEST_SUITE_P(After, KeepOnTopTest, ::testing::ValuesIn(Events),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
