/*
 * Tests the tray icon runtime on Windows. TrayTest drives rt::TrayIcon directly against a plain
 * popup window, while ShellTest loads a real form and swaps rt::NotifyShell for BusyShell, which
 * records each shell call and can refuse a set number of adds. FilterChanges rewrites this
 * executable's import slots for ChangeWindowMessageFilterEx, so the program's filter calls are
 * logged in g_filterChanges before they reach the system. The global records are shared between
 * these hooks and the tests, and each fixture or recorder clears them when it is constructed. A
 * last test checks that the embedded icon bytes equal the icon file in the source tree.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "resources/tray_icon_data.h"
#include "runtime/forms/properties.h"
#include "runtime/forms/window.h"
#include "runtime/tray/tray_icon.h"
#include "runtime/tray/tray_rules.h"
#include "test_window.h"

namespace {

// Reads the whole file in binary mode. If the file cannot be opened, the stream yields no
// characters and the vector is empty.
std::vector<std::uint8_t> IconFileOnDisk() {
    std::ifstream in(SOURCE_DIR "/resources/watermark.ico", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// GetIconInfo fails on a destroyed icon, which tells whether the handle is still live. On success
// it returns two bitmaps that the caller owns, so both are deleted here to leak nothing.
bool Alive(HICON icon) {
    ICONINFO info{};
    if (!GetIconInfo(icon, &info)) {
        return false;
    }
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return true;
}

// The import slots of this executable that hold a function of a system DLL:
// every call that the program's code makes to it goes through one of them.
std::vector<FARPROC*> ImportSlotsOf(FARPROC function) {
    // Walks from the module base through the DOS header's e_lfanew to the NT headers and takes the
    // import address table directory. Its Size in bytes divided by the pointer size gives the slot
    // count, and each slot is compared with the function's address.
    auto* const base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& table = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IAT];
    auto* const slots = reinterpret_cast<FARPROC*>(base + table.VirtualAddress);
    std::vector<FARPROC*> found;
    for (std::size_t i = 0; i < table.Size / sizeof(FARPROC); ++i) {
        if (slots[i] == function) {
            found.push_back(&slots[i]);
        }
    }
    return found;
}

// Import slots may lie in pages that are not writable. The page is made writable for the store,
// and its earlier protection is put back afterwards.
void Store(FARPROC* slot, FARPROC value) {
    DWORD protection = 0;
    VirtualProtect(slot, sizeof value, PAGE_READWRITE, &protection);
    *slot = value;
    VirtualProtect(slot, sizeof value, protection, &protection);
}

// One call of ChangeWindowMessageFilterEx, without its status out-parameter. Defaulted equality
// lets std::find match a whole record.
struct FilterChange {
    HWND window;
    UINT message;
    DWORD action;
    bool operator==(const FilterChange&) const = default;
};

using FilterChangeFunction = decltype(&ChangeWindowMessageFilterEx);

// Calls recorded while a FilterChanges lives, in the order they were made.
std::vector<FilterChange> g_filterChanges;
// The system function that the recorder forwards to. The constructor sets it before any slot is
// redirected, so the recorder never calls through null.
FilterChangeFunction g_systemFilterChange = nullptr;

// Sits in every redirected slot. It records the call and then returns the system function's own
// result, so the program sees the same outcome as without the recorder.
BOOL WINAPI RecordFilterChange(HWND window, UINT message, DWORD action,
                               PCHANGEFILTERSTRUCT status) {
    g_filterChanges.push_back({window, message, action});
    return g_systemFilterChange(window, message, action, status);
}

// True when any recorded call allowed this message for this window. A later disallow call does not
// cancel it here.
bool AllowedThrough(HWND window, UINT message) {
    const FilterChange allowed{window, message, MSGFLT_ALLOW};
    return std::find(g_filterChanges.begin(), g_filterChanges.end(), allowed) !=
           g_filterChanges.end();
}

// Records the calls of ChangeWindowMessageFilterEx while it lives, passing
// each on to the system.
class FilterChanges {
  public:
    // system_ is declared before slots_, so it is resolved first and the slot search compares
    // against it. The record is cleared and the forward target set before any slot is overwritten.
    FilterChanges()
        : system_(GetProcAddress(GetModuleHandleW(L"user32.dll"), "ChangeWindowMessageFilterEx")),
          slots_(ImportSlotsOf(system_)) {
        g_filterChanges.clear();
        g_systemFilterChange =
            reinterpret_cast<FilterChangeFunction>(reinterpret_cast<void*>(system_));
        for (FARPROC* slot : slots_) {
            Store(slot, reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&RecordFilterChange)));
        }
    }
    // Puts the system address back in each slot it changed, so later code calls the system
    // directly again.
    ~FilterChanges() {
        for (FARPROC* slot : slots_) {
            Store(slot, system_);
        }
    }
    // A copy would restore the same slots a second time, and the first destructor to run would end
    // recording for the other object.
    FilterChanges(const FilterChanges&) = delete;
    FilterChanges& operator=(const FilterChanges&) = delete;

    // False when no import slot holds the function, for example when it is reached only through
    // GetProcAddress. In that case nothing is recorded.
    bool Listening() const { return !slots_.empty(); }

  private:
    FARPROC system_;
    std::vector<FARPROC*> slots_;
};

class TrayTest : public ::testing::Test {
  protected:
    // STATIC is a built-in class, so the owner window needs no class registration. It is never
    // shown.
    HWND window = CreateWindowExW(0, L"STATIC", L"tray owner", WS_POPUP, 0, 0, 10, 10, nullptr,
                                  nullptr, nullptr, nullptr);
    rt::TrayIcon tray;
    // Removes the icon before its owner window is destroyed, because the shell identifies icons by
    // window and id.
    ~TrayTest() override {
        tray.Remove(window);
        DestroyWindow(window);
    }
};

// Set with icon data adds the icon, a second Set replaces it and destroys the old handle, and Set
// with empty data deletes the icon and destroys the last handle.
TEST_F(TrayTest, AddModifyDeleteAndTheOldIconIsDestroyed) {
    tray.Set(window, TrayIconData(), {});
    ASSERT_TRUE(tray.Shown());
    EXPECT_TRUE(IconPresent(window));
    const HICON first = tray.Handle();
    tray.Set(window, TrayIconData(), "a tooltip");
    EXPECT_TRUE(IconPresent(window));
    EXPECT_NE(tray.Handle(), first);
    EXPECT_FALSE(Alive(first)) << "the replaced icon is destroyed";
    const HICON second = tray.Handle();
    tray.Set(window, {}, {});
    EXPECT_FALSE(tray.Shown());
    EXPECT_FALSE(IconPresent(window));
    EXPECT_FALSE(Alive(second));
}

TEST_F(TrayTest, DataThatIsNoIconDeletesTheIconShown) {
    tray.Set(window, TrayIconData(), {});
    // Six bytes that are not a loadable icon. The test expects Set to treat them like empty data
    // and delete the shown icon.
    const std::uint8_t junk[] = {0, 0, 9, 0, 1, 0};
    tray.Set(window, junk, {});
    EXPECT_FALSE(tray.Shown());
    EXPECT_FALSE(IconPresent(window));
}

// The test expects IconFromFile to choose the image that is 128 pixels wide. The two bitmaps
// returned by GetIconInfo are the caller's to delete.
TEST_F(TrayTest, TheIconIsMadeFromTheLargestImage) {
    const rt::UniqueIcon icon = rt::IconFromFile(TrayIconData());
    ASSERT_TRUE(icon);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon.get(), &info));
    BITMAP bitmap{};
    GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, 128);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
}

TEST_F(TrayTest, TheShellsMessagesPassTheFilterOfTheIconsWindow) {
    // Wine has no message filter: it accepts the call and changes nothing, so
    // the calls are read where the program makes them.
    const FilterChanges changes;
    // Without an import slot the recorder sees nothing, and the loop below would fail for an
    // unrelated reason.
    ASSERT_TRUE(changes.Listening()) << "the program calls it through no import slot";
    tray.Set(window, TrayIconData(), {});
    // Both the icon's callback message and the registered taskbar-created message must be allowed.
    // Otherwise they can be blocked when the program runs at a higher integrity level than the
    // shell.
    for (const UINT message : {UINT{rt::TrayCallbackMessage}, rt::TaskbarCreatedMessage()}) {
        EXPECT_TRUE(AllowedThrough(window, message)) << message;
    }
}

// What the program asked of the shell.
struct ShellCall {
    DWORD message;
    DWORD size;
    UINT flags;
    std::string tip;
    // Read from the record's union; it is meaningful only for NIM_SETVERSION calls.
    UINT version;
};

// Every call BusyShell received, in order.
std::vector<ShellCall> g_calls;
// How many upcoming NIM_ADD calls to fail. Each refused add lowers it by one and never reaches the
// shell.
int g_addsToRefuse = 0;

// The real shell, but for the adds it is told to refuse, as a busy shell
// refuses them at logon.
BOOL WINAPI BusyShell(DWORD message, NOTIFYICONDATAA* record) {
    // The record is logged before the refusal check, so refused adds are recorded too.
    g_calls.push_back({message, record->cbSize, record->uFlags, record->szTip, record->uVersion});
    if (message == NIM_ADD && g_addsToRefuse > 0) {
        --g_addsToRefuse;
        return FALSE;
    }
    return Shell_NotifyIconA(message, record);
}

// The notification area drops the icon behind the program's back, as a
// restarted shell does.
void ForgetIcon(HWND window) {
    // A version-1 sized record is enough for a delete, because the shell finds the icon by hWnd
    // and uID.
    NOTIFYICONDATAA record{};
    record.cbSize = NOTIFYICONDATAA_V1_SIZE;
    record.hWnd = window;
    record.uID = rt::TrayIconId;
    Shell_NotifyIconA(NIM_DELETE, &record);
}

std::vector<int> g_codes;

void RecordCode(int code) {
    g_codes.push_back(code);
}

// The hidden test form with a tray handler that logs every code it receives.
constexpr rt::WindowData TrayForm = [] {
    rt::WindowData form = HiddenTestForm;
    form.onTrayEvent = RecordCode;
    return form;
}();

// A loaded window with a tray handler, in front of a shell the test controls.
class ShellTest : public ::testing::Test {
  protected:
    // Resets the shared records left behind by the previous test.
    ShellTest() {
        g_calls.clear();
        g_codes.clear();
        g_addsToRefuse = 0;
    }
    // The window is destroyed while BusyShell is still installed, so any shell call made during
    // destruction is recorded. The real shell is restored after that.
    ~ShellTest() override {
        if (window != nullptr) {
            DestroyWindow(window->hwnd);
        }
        rt::NotifyShell = realShell;
    }
    // Members are initialised in declaration order. The hook is therefore in place before
    // LoadWindow runs, and no shell call made during the load bypasses it.
    rt::ShellNotify realShell = std::exchange(rt::NotifyShell, BusyShell);
    rt::Window* window = rt::LoadWindow(TrayForm);
};

// One refused add keeps the icon out. Messages are pumped until a retry adds it, and the test then
// expects the sequence to end with NIM_SETVERSION, no retry timer left, and a double click
// arriving as code 2.
TEST_F(ShellTest, ARefusedIconIsAddedLaterAndItsDoubleClickComes) {
    ASSERT_NE(window, nullptr);
    HWND hwnd = window->hwnd;
    g_addsToRefuse = 1;
    rt::SetTrayIcon(*window, TrayIconData());
    EXPECT_FALSE(window->tray.InShell());
    ASSERT_FALSE(IconPresent(hwnd));
    ASSERT_TRUE(PumpUntil([&] { return IconPresent(hwnd); })) << "the icon was not added again";
    EXPECT_TRUE(window->tray.InShell());
    EXPECT_EQ(g_calls.back().message, static_cast<DWORD>(NIM_SETVERSION));
    // KillTimer fails when no such timer exists, so a FALSE result shows that none is left.
    EXPECT_FALSE(KillTimer(hwnd, rt::TrayRetryTimer)) << "no timer once the icon is in";
    SendMessageW(hwnd, rt::TrayCallbackMessage, rt::TrayIconId,
                 MAKELPARAM(WM_LBUTTONDBLCLK, rt::TrayIconId));
    EXPECT_EQ(g_codes, std::vector<int>{2});
}

// Roads on which the shell refuses the icon for a while. At the end of each
// the icon is in, or deleted, and no retry timer is left to wake the program.
TEST_F(ShellTest, NoRetryTimerIsLeftOnceTheIconIsInOrDeleted) {
    // name labels failures, refusals seeds g_addsToRefuse, walk drives the window, and inShell is
    // the expected final state.
    struct Road {
        const char* name;
        int refusals;
        void (*walk)(rt::Window&);
        bool inShell;
    };
    const Road roads[] = {
        {"added at the third try", 2,
         [](rt::Window& w) {
             rt::SetTrayIcon(w, TrayIconData());
             PumpUntil([&] { return w.tray.InShell(); });
         },
         true},
        {"changed while a retry is due", 1,
         [](rt::Window& w) {
             rt::SetTrayIcon(w, TrayIconData());
             // The second set arrives while the retry for the refused first add is still pending.
             rt::SetTrayIcon(w, TrayIconData());
         },
         true},
        {"deleted while a retry is due", 1,
         [](rt::Window& w) {
             rt::SetTrayIcon(w, TrayIconData());
             // Deleting before the retry fires must also cancel the pending timer.
             rt::SetTrayIcon(w, {});
         },
         false},
        {"refused once by a new notification area", 0,
         [](rt::Window& w) {
             rt::SetTrayIcon(w, TrayIconData());
             // The icon is already in when the shell forgets it. The re-add triggered by the
             // taskbar-created message is then refused once and must be retried.
             ForgetIcon(w.hwnd);
             g_addsToRefuse = 1;
             SendMessageW(w.hwnd, rt::TaskbarCreatedMessage(), 0, 0);
             PumpUntil([&] { return w.tray.InShell(); });
         },
         true},
    };
    // Each road loads a fresh window; the fixture's window is left untouched.
    for (const Road& road : roads) {
        rt::Window* loaded = rt::LoadWindow(TrayForm);
        ASSERT_NE(loaded, nullptr) << road.name;
        const HWND hwnd = loaded->hwnd;
        g_addsToRefuse = road.refusals;
        road.walk(*loaded);
        EXPECT_EQ(loaded->tray.InShell(), road.inShell) << road.name;
        EXPECT_EQ(IconPresent(hwnd), road.inShell) << road.name;
        EXPECT_FALSE(KillTimer(hwnd, rt::TrayRetryTimer)) << road.name << ": a timer is left";
        DestroyWindow(hwnd);
    }
}

// Once the shell has lost the icon, a change first sends NIM_MODIFY, which fails for an absent
// icon, and the runtime then falls back to NIM_ADD.
TEST_F(ShellTest, AnIconTheShellLostIsAddedAgainWhenItChanges) {
    ASSERT_NE(window, nullptr);
    rt::SetTrayIcon(*window, TrayIconData());
    ForgetIcon(window->hwnd);
    // ForgetIcon calls the shell directly and is not recorded. Clearing here drops the first set's
    // calls, so index 0 is the change.
    g_calls.clear();
    rt::SetTrayIcon(*window, TrayIconData());
    EXPECT_TRUE(IconPresent(window->hwnd));
    ASSERT_GE(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[0].message, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_EQ(g_calls[1].message, static_cast<DWORD>(NIM_ADD));
}

// Both the first add and the add after the taskbar-created message use the version-2 size with
// message, icon and tip flags, then set version 4. That makes four calls in all.
TEST_F(ShellTest, TheIconIsNamedVersion4WithoutATooltipAtEveryAdd) {
    ASSERT_NE(window, nullptr);
    rt::SetTrayIcon(*window, TrayIconData(), "Veltrani  byQorvath");
    // A new notification area, which has none of the old one's icons.
    ForgetIcon(window->hwnd);
    SendMessageW(window->hwnd, rt::TaskbarCreatedMessage(), 0, 0);
    ASSERT_EQ(g_calls.size(), 4u);
    for (int i : {0, 2}) {
        const ShellCall& add = g_calls[static_cast<std::size_t>(i)];
        EXPECT_EQ(add.message, static_cast<DWORD>(NIM_ADD)) << i;
        EXPECT_EQ(add.size, static_cast<DWORD>(NOTIFYICONDATAA_V2_SIZE));
        EXPECT_EQ(add.flags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP))
            << "named, and no NIF_SHOWTIP: nothing shows on hover";
        EXPECT_EQ(add.tip, "Veltrani  byQorvath");
        const ShellCall& version = g_calls[static_cast<std::size_t>(i) + 1];
        EXPECT_EQ(version.message, static_cast<DWORD>(NIM_SETVERSION)) << i;
        EXPECT_EQ(version.version, static_cast<UINT>(NOTIFYICON_VERSION_4));
    }
}

TEST_F(ShellTest, OnlyTheDoubleClickAndTheKeyboardSelectionRaiseTheEndingCode) {
    ASSERT_NE(window, nullptr);
    // Version 4: the message in the low word, the icon in the high word.
    // NIN_KEYSELECT is Enter or Space on the focused icon; NIN_SELECT comes
    // after every single left click too.
    const std::pair<UINT, std::vector<int>> cases[] = {
        {WM_LBUTTONDBLCLK, {2}}, {NIN_KEYSELECT, {2}},  {NIN_SELECT, {}},   {WM_LBUTTONUP, {1}},
        {WM_RBUTTONUP, {3}},     {WM_CONTEXTMENU, {3}}, {WM_MOUSEMOVE, {}},
    };
    for (const auto& [message, codes] : cases) {
        g_codes.clear();
        // Under version 4, wParam carries the pointer's coordinates.
        SendMessageW(window->hwnd, rt::TrayCallbackMessage, MAKEWPARAM(10, 10),
                     MAKELPARAM(message, rt::TrayIconId));
        EXPECT_EQ(g_codes, codes) << std::hex << message;
    }
}

// The size is checked first, so a missing or different file fails before the bytes are compared.
TEST(TrayIconData, IsTheIconFileItWasBuiltFrom) {
    const std::span<const std::uint8_t> data = TrayIconData();
    const std::vector<std::uint8_t> file = IconFileOnDisk();
    ASSERT_EQ(file.size(), 171014u);
    ASSERT_EQ(data.size(), file.size());
    EXPECT_TRUE(std::equal(data.begin(), data.end(), file.begin()));
}

} // namespace
