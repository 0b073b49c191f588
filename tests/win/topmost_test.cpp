#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <type_traits>
#include <vector>

#include "runtime/forms/topmost.h"
#include "runtime/forms/window.h"
#include "runtime/system/wine.h"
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

// The places in the z-order that the window was asked to go to, in order.
std::vector<HWND> g_insertedAfter;
HWND g_watched = nullptr;

LRESULT CALLBACK RecordZOrderMoves(int code, WPARAM wParam, LPARAM lParam) {
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && call->hwnd == g_watched && call->message == WM_WINDOWPOSCHANGING) {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(call->lParam);
        if (!(pos->flags & SWP_NOZORDER)) {
            g_insertedAfter.push_back(pos->hwndInsertAfter);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

struct HookDeleter {
    void operator()(HHOOK hook) const { UnhookWindowsHookEx(hook); }
};

// Listed first already, the window goes behind its topmost neighbour and
// back to the top under Wine, whose X screen may show another window over
// it all the same; on Windows it only goes to the top.
TEST_P(KeepOnTopTest, AWindowListedFirstStepsBehindItsNeighbourUnderWineAlone) {
    SetWindowPos(window_->hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ASSERT_EQ(GetWindow(window_->hwnd, GW_HWNDPREV), nullptr);
    ASSERT_EQ(GetWindow(window_->hwnd, GW_HWNDNEXT), other_);
    g_insertedAfter.clear();
    g_watched = window_->hwnd;
    const std::unique_ptr<std::remove_pointer_t<HHOOK>, HookDeleter> hook(
        SetWindowsHookExW(WH_CALLWNDPROC, RecordZOrderMoves, nullptr, GetCurrentThreadId()));
    ASSERT_NE(hook, nullptr);

    GetParam().raise(window_->hwnd, other_);

    EXPECT_TRUE(PumpUntil(
        [] { return !g_insertedAfter.empty() && g_insertedAfter.back() == HWND_TOPMOST; }));
    const bool behind =
        std::find(g_insertedAfter.begin(), g_insertedAfter.end(), other_) != g_insertedAfter.end();
    // Wine's ntdll, and no other, exports wine_get_version.
    const bool underWine =
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    EXPECT_EQ(rt::RunningUnderWine(), underWine);
    EXPECT_EQ(behind, underWine);
    EXPECT_TRUE(Above(window_->hwnd, other_));
}

} // namespace
