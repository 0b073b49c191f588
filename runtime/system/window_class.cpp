#include "runtime/system/window_class.h"

#include <cwchar>

namespace rt {

bool RegisterWindowClass(const wchar_t* name, WNDPROC procedure, UINT style) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    if (GetClassInfoExW(instance, name, &type)) {
        return true;
    }
    type.style = style;
    type.lpfnWndProc = procedure;
    type.cbWndExtra = sizeof(void*);
    type.hInstance = instance;
    type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    type.lpszClassName = name;
    return RegisterClassExW(&type) != 0;
}

bool IsWindowOfClass(HWND window, const wchar_t* name) {
    // One character longer than the longest name the runtime uses, so that a
    // longer name that starts alike is not cut down to a match.
    wchar_t actual[64] = {};
    return GetClassNameW(window, actual, 64) != 0 && std::wcscmp(actual, name) == 0;
}

} // namespace rt
