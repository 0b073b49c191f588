/*
 * Checks that clicking Add on the settings window, when the system refuses to create one of the
 * overlay's windows, leaves no overlay loaded, keeps the settings window shown as the only loaded
 * window, and leaves no owner window behind. A CBT hook on this thread refuses creation of the
 * class named by the test parameter. It is installed just around OnAddClicked and removed before
 * the checks, so the checks themselves can create windows.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "runtime/forms/loaded_windows.h"
#include "runtime/forms/window.h"
#include "ui/overlay/overlay_form.h"
#include "ui/settings/add_command.h"
#include "ui/settings/settings_form.h"

namespace {

// Class name the hook refuses, compared without regard to case; it is set before the hook is
// installed.
const wchar_t* g_refusedClass = nullptr;

// Refuses to create windows of one class, as the system does when it runs
// out of window handles.
LRESULT CALLBACK RefuseCreation(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
        const wchar_t* type = reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs->lpszClass;
        // A class given as an atom has no name to compare, so it is passed on.
        if (!IS_INTRESOURCE(type) && lstrcmpiW(type, g_refusedClass) == 0) {
            // A nonzero return for HCBT_CREATEWND makes the window creation fail.
            return 1;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

class AddWithoutOverlayTest : public ::testing::TestWithParam<const wchar_t*> {};

TEST_P(AddWithoutOverlayTest, SettingsWindowStaysShown) {
    rt::Window* settings = rt::LoadWindow(SettingsWindow);
    ASSERT_NE(settings, nullptr);
    g_refusedClass = GetParam();
    HHOOK hook = SetWindowsHookExW(WH_CBT, RefuseCreation, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    OnAddClicked();
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(rt::FindLoadedWindow(OverlayWindow), nullptr);
    EXPECT_EQ(rt::LoadedWindowCount(), 1u);
    EXPECT_TRUE(IsWindowVisible(settings->hwnd)) << "hidden, it would leave no way to end";
    EXPECT_EQ(FindWindowW(L"WatermarkOwner", nullptr), nullptr) << "the overlay's owner is left";
    DestroyWindow(settings->hwnd);
}

INSTANTIATE_TEST_SUITE_P(RefusedWindow, AddWithoutOverlayTest,
                         ::testing::Values(L"WatermarkForm", L"WatermarkCanvas"));

} // namespace
