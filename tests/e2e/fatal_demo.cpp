// Raises one of the program's run-time errors on request, so that the tests
// can check the report and the ending, which the program itself offers no way
// to cause. It registers an exit routine that must not run. Each error comes
// from the real runtime path: a failed binding, a refused allocation, the
// program's own start window failing to load, a control looked up by a name
// its form lacks, the overlay's watermark surface refused, for a text that
// covers the screen or for one line, and a drawing function on the way to the
// watermark's picture failing ("drawing:CreateCompatibleDC"). The C++
// library's error paths and its terminate come with the overlay and its
// notification icon up, as after Add, once the test gives the cue.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/watermark_settings.h"
#include "runtime/forms/window.h"
#include "runtime/loop/program.h"
#include "runtime/process/ending.h"
#include "runtime/process/memory.h"
#include "runtime/system/bound_function.h"
#include "runtime/system/required_call.h"
#include "ui/overlay/overlay_form.h"
#include "ui/settings/settings_form.h"

namespace {

void SayExitRoutineRan() {
    std::fputs("exit routine ran\n", stdout);
    std::fflush(stdout);
}

rt::BoundFunction g_missing{"user32.dll", "NoSuchFunctionAnywhere"};

// Refuses to create the forms' windows, as the system does when it runs out
// of window handles, so that the start window cannot be loaded.
LRESULT CALLBACK RefuseForms(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
        const wchar_t* type = reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs->lpszClass;
        if (!IS_INTRESOURCE(type) && lstrcmpiW(type, L"WatermarkForm") == 0) {
            return 1;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Refuses every block of a megabyte or more, as a system short of memory
// would, and says which it refused.
bool RefuseLargeBlocks(std::size_t size) {
    if (size < 1000000) {
        return true;
    }
    std::printf("refused %u\n", static_cast<unsigned>(size));
    std::fflush(stdout);
    return false;
}

// The system function that fails, named on the command line.
wchar_t g_failingCall[64];

bool AllButTheFailingCall(const wchar_t* function) {
    return lstrcmpW(function, g_failingCall) != 0;
}

// Lines of 水印 at 200 points: more than any screen holds, either way.
std::string ScreenOfText() {
    std::string text;
    for (int line = 0; line < 20; ++line) {
        for (int i = 0; i < 20; ++i) {
            text += "\xCB\xAE\xD3\xA1";
        }
        text += "\r\n";
    }
    return text;
}

// A count the compiler cannot see coming, so that it lets the misuse through.
std::size_t AtRunTime(std::size_t count) {
    volatile std::size_t value = count;
    return value;
}

// Each misuse takes the library down one of its error paths.
struct LibraryMisuse {
    const char* name;
    void (*misuse)();
};

constexpr LibraryMisuse LibraryMisuses[] = {
    {"alloc",
     [] {
         std::allocator<int> ints;
         ints.deallocate(ints.allocate(AtRunTime(PTRDIFF_MAX / sizeof(int) + 1)), 0);
     }},
    {"array",
     [] {
         std::allocator<int> ints;
         ints.deallocate(ints.allocate(AtRunTime(SIZE_MAX / 2)), 0);
     }},
    {"function",
     [] {
         const std::function<void()> empty;
         empty();
     }},
    {"length",
     [] {
         std::vector<char> bytes;
         bytes.reserve(AtRunTime(bytes.max_size() + 1));
     }},
    {"logic",
     [] {
         const char* volatile none = nullptr;
         const std::string text(none, AtRunTime(1));
     }},
    {"range",
     [] {
         const std::string empty;
         std::printf("%c", empty.at(AtRunTime(3)));
     }},
    {"terminate", [] { std::terminate(); }},
};

// The test's cue, posted to the overlay once it sees the icon docked.
constexpr UINT Cue = WM_APP + 0x3000;

void WaitForCue() {
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0 && message.message != Cue) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Puts the overlay up as Add does, with its notification icon, tells the
// test its handle and misuses the library at the cue.
void MisuseWithTheIconUp(const LibraryMisuse& misuse) {
    const rt::Window* overlay = rt::LoadWindow(OverlayWindow);
    if (overlay == nullptr) {
        return;
    }
    std::printf("overlay=0x%llx\n",
                static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(overlay->hwnd)));
    std::fflush(stdout);
    WaitForCue();
    misuse.misuse();
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
    rt::RegisterExitRoutine(SayExitRoutineRan);
    if (const char* call = std::strstr(commandLine, "drawing:")) {
        // The overlay, loaded as Add loads it, draws its watermark while the
        // named function fails.
        MultiByteToWideChar(CP_ACP, 0, call + std::strlen("drawing:"), -1, g_failingCall,
                            std::size(g_failingCall) - 1);
        rt::SetCallFilter(AllButTheFailingCall);
        WatermarkSettings.Text = "K7MQ:Qorvath";
        WatermarkSettings.FontSize = 25;
        rt::LoadWindow(OverlayWindow);
    } else if (std::strstr(commandLine, "binding") != nullptr) {
        rt::Resolve(g_missing);
    } else if (std::strstr(commandLine, "memory") != nullptr) {
        // The allocator refuses a block of this size, as a system out of memory would.
        rt::SetAllocationFilter([](std::size_t size) { return size != 1234567; });
        std::vector<char> block(1234567);
    } else if (std::strstr(commandLine, "start") != nullptr) {
        SetWindowsHookExW(WH_CBT, RefuseForms, nullptr, GetCurrentThreadId());
        rt::LoadStartWindow(SettingsWindow);
    } else if (std::strstr(commandLine, "control") != nullptr) {
        rt::ControlOf(*rt::LoadWindow(SettingsWindow), "编辑框9");
    } else if (std::strstr(commandLine, "picture") != nullptr) {
        // The overlay, shown as Add shows it, cannot have the surface that
        // its watermark is drawn in: the whole screen's for a text that
        // covers it, one line's for "picture line".
        WatermarkSettings.Text = std::strstr(commandLine, "line") ? "K7MQ:Qorvath" : ScreenOfText();
        WatermarkSettings.FontSize = 200;
        rt::SetAllocationFilter(RefuseLargeBlocks);
        rt::LoadWindow(OverlayWindow);
    } else if (std::strstr(commandLine, "end") != nullptr) {
        rt::EndProgram(7);
    }
    for (const LibraryMisuse& misuse : LibraryMisuses) {
        if (std::strstr(commandLine, misuse.name) != nullptr) {
            MisuseWithTheIconUp(misuse);
        }
    }
    return rt::FinishProgram(0);
}
