// The least program with a notification icon: a hidden window shows the
// system's application icon, adds it again when the notification area is
// made anew, and ends with exit code 0 at a left double-click on it. The
// tests run it the way they run the program, so that what the system's
// notification area does shows apart from what the program does.
#include <windows.h>

#include <shellapi.h>

namespace {

constexpr UINT CallbackMessage = WM_APP + 1;
constexpr UINT IconId = 1;

NOTIFYICONDATAW Record(HWND window) {
    NOTIFYICONDATAW record{};
    record.cbSize = sizeof record;
    record.hWnd = window;
    record.uID = IconId;
    record.uFlags = NIF_MESSAGE | NIF_ICON;
    record.uCallbackMessage = CallbackMessage;
    record.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    return record;
}

void AddIcon(HWND window) {
    NOTIFYICONDATAW record = Record(window);
    Shell_NotifyIconW(NIM_ADD, &record);
}

LRESULT CALLBACK OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    static const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    if (message == CallbackMessage && LOWORD(lParam) == WM_LBUTTONDBLCLK) {
        DestroyWindow(window);
        return 0;
    }
    if (message == taskbarCreated) {
        AddIcon(window);
        return 0;
    }
    if (message == WM_DESTROY) {
        NOTIFYICONDATAW record = Record(window);
        Shell_NotifyIconW(NIM_DELETE, &record);
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = OnMessage;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"MinimalTray";
    RegisterClassW(&windowClass);
    // Top-level, for only a top-level window hears "TaskbarCreated".
    HWND window = CreateWindowExW(0, L"MinimalTray", L"minimal tray", WS_OVERLAPPEDWINDOW, 0, 0,
                                  100, 100, nullptr, nullptr, instance, nullptr);
    AddIcon(window);
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
