#include <gtest/gtest.h>

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "resources/tray_icon_data.h"
#include "runtime/tray/tray_icon.h"
#include "runtime/tray/tray_rules.h"
#include "test_window.h"

namespace {

std::vector<std::uint8_t> IconFileOnDisk() {
    std::ifstream in(SOURCE_DIR "/resources/watermark.ico", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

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

void Store(FARPROC* slot, FARPROC value) {
    DWORD protection = 0;
    VirtualProtect(slot, sizeof value, PAGE_READWRITE, &protection);
    *slot = value;
    VirtualProtect(slot, sizeof value, protection, &protection);
}

struct FilterChange {
    HWND window;
    UINT message;
    DWORD action;
    bool operator==(const FilterChange&) const = default;
};

using FilterChangeFunction = decltype(&ChangeWindowMessageFilterEx);

std::vector<FilterChange> g_filterChanges;
FilterChangeFunction g_systemFilterChange = nullptr;

BOOL WINAPI RecordFilterChange(HWND window, UINT message, DWORD action,
                               PCHANGEFILTERSTRUCT status) {
    g_filterChanges.push_back({window, message, action});
    return g_systemFilterChange(window, message, action, status);
}

bool AllowedThrough(HWND window, UINT message) {
    const FilterChange allowed{window, message, MSGFLT_ALLOW};
    return std::find(g_filterChanges.begin(), g_filterChanges.end(), allowed) !=
           g_filterChanges.end();
}

// Records the calls of ChangeWindowMessageFilterEx while it lives, passing
// each on to the system.
class FilterChanges {
  public:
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
    ~FilterChanges() {
        for (FARPROC* slot : slots_) {
            Store(slot, system_);
        }
    }
    FilterChanges(const FilterChanges&) = delete;
    FilterChanges& operator=(const FilterChanges&) = delete;

    bool Listening() const { return !slots_.empty(); }

  private:
    FARPROC system_;
    std::vector<FARPROC*> slots_;
};

class TrayTest : public ::testing::Test {
  protected:
    HWND window = CreateWindowExW(0, L"STATIC", L"tray owner", WS_POPUP, 0, 0, 10, 10, nullptr,
                                  nullptr, nullptr, nullptr);
    rt::TrayIcon tray;
    ~TrayTest() override {
        tray.Remove(window);
        DestroyWindow(window);
    }
};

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
    const std::uint8_t junk[] = {0, 0, 9, 0, 1, 0};
    tray.Set(window, junk, {});
    EXPECT_FALSE(tray.Shown());
    EXPECT_FALSE(IconPresent(window));
}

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
    ASSERT_TRUE(changes.Listening()) << "the program calls it through no import slot";
    tray.Set(window, TrayIconData(), {});
    for (const UINT message : {rt::TrayCallbackMessage, rt::TaskbarCreatedMessage()}) {
        EXPECT_TRUE(AllowedThrough(window, message)) << message;
    }
}

TEST(TrayIconData, IsTheIconFileItWasBuiltFrom) {
    const std::span<const std::uint8_t> data = TrayIconData();
    const std::vector<std::uint8_t> file = IconFileOnDisk();
    ASSERT_EQ(file.size(), 171014u);
    ASSERT_EQ(data.size(), file.size());
    EXPECT_TRUE(std::equal(data.begin(), data.end(), file.begin()));
}

} // namespace
