#include "probe_display.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <utility>

namespace {

HWND Parse(const wchar_t* text) {
    return reinterpret_cast<HWND>(std::wcstoull(text, nullptr, 0));
}

BOOL CALLBACK PrintMonitor(HMONITOR monitor, HDC, LPRECT rect, LPARAM) {
    MONITORINFOEXW info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(monitor, &info);
    std::printf("monitor=%ld,%ld,%ld,%ld,%d,%ls\n", rect->left, rect->top, rect->right - rect->left,
                rect->bottom - rect->top, (info.dwFlags & MONITORINFOF_PRIMARY) ? 1 : 0,
                info.szDevice);
    return TRUE;
}

void Monitors() {
    EnumDisplayMonitors(nullptr, nullptr, PrintMonitor, 0);
    std::printf("virtual=%d,%d,%d,%d\n", GetSystemMetrics(SM_XVIRTUALSCREEN),
                GetSystemMetrics(SM_YVIRTUALSCREEN), GetSystemMetrics(SM_CXVIRTUALSCREEN),
                GetSystemMetrics(SM_CYVIRTUALSCREEN));
}

// As the display settings do it: the new mode of one display is written
// first, then every display is set at once, which announces the change
// (WM_DISPLAYCHANGE) to every window. A size of 0 x 0 switches the display off.
int SetDisplay(const wchar_t* device, int width, int height, int x, int y) {
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_POSITION;
    mode.dmPelsWidth = static_cast<DWORD>(width);
    mode.dmPelsHeight = static_cast<DWORD>(height);
    mode.dmPosition = {x, y};
    const LONG written =
        ChangeDisplaySettingsExW(device, &mode, nullptr, CDS_UPDATEREGISTRY | CDS_NORESET, nullptr);
    const LONG applied = ChangeDisplaySettingsExW(nullptr, nullptr, nullptr, 0, nullptr);
    std::printf("written=%ld\napplied=%ld\n", written, applied);
    return written == DISP_CHANGE_SUCCESSFUL && applied == DISP_CHANGE_SUCCESSFUL ? 0 : 1;
}

// Shows another program's window as the system may (a ShowWindow command),
// and, for a command that minimises it, says whether it was minimised:
// that program may undo it within moments, so the window is watched from
// the command on, for at most 30 s.
int ShowAnother(HWND window, int command) {
    if (!ShowWindowAsync(window, command)) {
        return 1;
    }
    if (command == SW_MINIMIZE) {
        const ULONGLONG end = GetTickCount64() + 30000;
        while (!IsIconic(window) && GetTickCount64() < end) {
            Sleep(1);
        }
        std::printf("iconic=%d\n", IsIconic(window) ? 1 : 0);
    }
    return 0;
}

// A monitor that sleeps and wakes `times` times over, as fast as the system
// takes the changes: the display off, then at W x H at (X, Y) again, each
// announced. Prints how many milliseconds each change took.
int FlickerDisplay(const wchar_t* device, int width, int height, int x, int y, int times) {
    int failed = 0;
    for (int n = 0; n < times; ++n) {
        for (const bool on : {false, true}) {
            const ULONGLONG start = GetTickCount64();
            failed |= on ? SetDisplay(device, width, height, x, y) : SetDisplay(device, 0, 0, 0, 0);
            std::printf("took=%llu\n", GetTickCount64() - start);
        }
    }
    return failed;
}

// As a full-screen game does it: a temporary mode of the primary display,
// which the registry never hears of, until standard input ends; then the
// mode of the registry again, as when the game quits.
int PlayFullScreen(int width, int height) {
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.dmPelsWidth = static_cast<DWORD>(width);
    mode.dmPelsHeight = static_cast<DWORD>(height);
    const LONG changed = ChangeDisplaySettingsExW(nullptr, &mode, nullptr, CDS_FULLSCREEN, nullptr);
    std::printf("changed=%ld\n", changed);
    std::fflush(stdout);
    char buffer[64];
    DWORD read = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &read, nullptr) &&
           read > 0) {
    }
    const LONG restored = ChangeDisplaySettingsExW(nullptr, nullptr, nullptr, 0, nullptr);
    std::printf("restored=%ld\n", restored);
    return changed == DISP_CHANGE_SUCCESSFUL && restored == DISP_CHANGE_SUCCESSFUL ? 0 : 1;
}

struct WindowCount {
    DWORD pid;
    int count;
};

BOOL CALLBACK CountChild(HWND, LPARAM data) {
    ++reinterpret_cast<WindowCount*>(data)->count;
    return TRUE;
}

BOOL CALLBACK CountTopLevel(HWND window, LPARAM data) {
    auto* windows = reinterpret_cast<WindowCount*>(data);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid == windows->pid) {
        ++windows->count;
        EnumChildWindows(window, CountChild, data);
    }
    return TRUE;
}

// The process's GDI and USER objects where the system counts them (Wine
// does not: "none"), and its windows, top-level and child.
int Resources(DWORD pid) {
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, pid);
    if (process == nullptr) {
        return 1;
    }
    for (const auto& [key, kind] : {std::pair{"gdi", GR_GDIOBJECTS}, {"user", GR_USEROBJECTS}}) {
        SetLastError(0);
        const DWORD count = GetGuiResources(process, kind);
        if (count == 0 && GetLastError() == ERROR_CALL_NOT_IMPLEMENTED) {
            std::printf("%s=none\n", key);
        } else {
            std::printf("%s=%lu\n", key, count);
        }
    }
    CloseHandle(process);
    WindowCount windows{pid, 0};
    EnumWindows(CountTopLevel, reinterpret_cast<LPARAM>(&windows));
    std::printf("windows=%d\n", windows.count);
    return 0;
}

} // namespace

std::optional<int> DisplayCommand(const std::wstring& command, int argc, wchar_t** argv) {
    if (command == L"monitors") {
        Monitors();
        return 0;
    }
    if (command == L"display" && argc >= 4 && std::wcscmp(argv[3], L"off") == 0) {
        return SetDisplay(argv[2], 0, 0, 0, 0);
    }
    if (command == L"display" && argc >= 7) {
        return SetDisplay(argv[2], _wtoi(argv[3]), _wtoi(argv[4]), _wtoi(argv[5]), _wtoi(argv[6]));
    }
    if (command == L"flicker" && argc >= 8) {
        return FlickerDisplay(argv[2], _wtoi(argv[3]), _wtoi(argv[4]), _wtoi(argv[5]),
                              _wtoi(argv[6]), _wtoi(argv[7]));
    }
    if (command == L"fullscreen" && argc >= 4) {
        return PlayFullScreen(_wtoi(argv[2]), _wtoi(argv[3]));
    }
    if (command == L"show" && argc >= 4) {
        return ShowAnother(Parse(argv[2]), _wtoi(argv[3]));
    }
    if (command == L"resources" && argc >= 3) {
        return Resources(std::wcstoul(argv[2], nullptr, 0));
    }
    return std::nullopt;
}
