#include "runtime/system/window_class.h"

#include <algorithm>
#include <cwchar>
#include <memory>
#include <vector>

namespace rt {

namespace {

// The runtime's subclasses of system controls, kept here rather than in a
// window property, which under Wine is a round trip to the window server
// for every message the control gets. The program has one thread.
struct Subclass {
    HWND window;
    WNDPROC procedure;
    WNDPROC previous;
    void* state;
};
std::vector<std::unique_ptr<Subclass>> g_subclasses;

// The subclasses whose handlers are running, innermost last: a handler that
// passes a message on passes it to the procedure below its own subclass.
std::vector<const Subclass*> g_running;

} // namespace

namespace detail {

bool AddSubclass(HWND window, WNDPROC procedure, void* state) {
    auto subclass = std::make_unique<Subclass>(Subclass{window, procedure, nullptr, state});
    Subclass& added = *subclass;
    g_subclasses.push_back(std::move(subclass));
    added.previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
    if (added.previous == nullptr) {
        g_subclasses.pop_back();
        return false;
    }
    return true;
}

LRESULT RunSubclass(HWND window, WNDPROC procedure, UINT message, WPARAM wParam, LPARAM lParam,
                    ErasedHandler handle, StateDeleter destroy) {
    const auto found = std::find_if(g_subclasses.begin(), g_subclasses.end(), [&](const auto& s) {
        return s->window == window && s->procedure == procedure;
    });
    if (found == g_subclasses.end()) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    const Subclass* subclass = found->get();
    g_running.push_back(subclass);
    const LRESULT result = handle(window, subclass->state, message, wParam, lParam);
    g_running.pop_back();
    if (message == WM_NCDESTROY) {
        destroy(subclass->state);
        std::erase_if(g_subclasses, [subclass](const auto& s) { return s.get() == subclass; });
    }
    return result;
}

} // namespace detail

LRESULT PassOn(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    for (auto running = g_running.rbegin(); running != g_running.rend(); ++running) {
        if ((*running)->window == window) {
            return CallWindowProcW((*running)->previous, window, message, wParam, lParam);
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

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
