#pragma once
#include <windows.h>

#include <memory>

// The one way the runtime's windows keep their state. The state is made
// before its window and handed to CreateWindowEx; the window procedure
// adopts it at WM_NCCREATE into the window's extra bytes and deletes it after
// WM_NCDESTROY, the window's last message. When the creation fails before
// WM_NCCREATE the state is still the caller's, which frees it. Subclassed
// system controls keep theirs with their subclass, to their last message.
namespace rt {

template <class State>
using StateHandler = LRESULT (*)(HWND window, State& state, UINT message, WPARAM wParam,
                                 LPARAM lParam);

// Registers a window class of this program once; later calls find it
// registered. Its windows have room for one state pointer in their extra bytes.
bool RegisterWindowClass(const wchar_t* name, WNDPROC procedure, UINT style = 0);

// True when the window is of the named class of this program.
bool IsWindowOfClass(HWND window, const wchar_t* name);

template <class State, StateHandler<State> Handle>
LRESULT CALLBACK StatefulWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* holder = static_cast<std::unique_ptr<State>*>(
            reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(holder->release()));
    }
    auto* state = reinterpret_cast<State*>(GetWindowLongPtrW(window, 0));
    if (state == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    if (message != WM_NCDESTROY) {
        return Handle(window, *state, message, wParam, lParam);
    }
    SetWindowLongPtrW(window, 0, 0);
    const std::unique_ptr<State> owned(state);
    return Handle(window, *state, message, wParam, lParam);
}

struct WindowPlacement {
    DWORD exStyle;
    DWORD style;
    int left;
    int top;
    int width;
    int height;
    HWND parent; // the parent of a child, the owner of a top-level window
};

// Creates a window of a class of this program, registered on first use, that
// owns `state` from its first message to its last. None when the system refuses.
template <class State, StateHandler<State> Handle>
HWND CreateStatefulWindow(const wchar_t* className, UINT classStyle, std::unique_ptr<State> state,
                          const wchar_t* title, const WindowPlacement& at) {
    if (!RegisterWindowClass(className, StatefulWindowProc<State, Handle>, classStyle)) {
        return nullptr;
    }
    return CreateWindowExW(at.exStyle, className, title, at.style, at.left, at.top, at.width,
                           at.height, at.parent, nullptr, GetModuleHandleW(nullptr), &state);
}

// The state of a window created by CreateStatefulWindow, or none when the
// window is not of that class.
template <class State> State* StateOf(HWND window, const wchar_t* className) {
    return IsWindowOfClass(window, className)
               ? reinterpret_cast<State*>(GetWindowLongPtrW(window, 0))
               : nullptr;
}

namespace detail {

using ErasedHandler = LRESULT (*)(HWND window, void* state, UINT message, WPARAM wParam,
                                  LPARAM lParam);
using StateDeleter = void (*)(void* state);

// Puts the subclass `procedure` with its state on top of the window's
// procedure; false when the system refuses.
bool AddSubclass(HWND window, WNDPROC procedure, void* state);
// Runs the handler of the window's subclass `procedure` for a message, and
// after its last message deletes its state.
LRESULT RunSubclass(HWND window, WNDPROC procedure, UINT message, WPARAM wParam, LPARAM lParam,
                    ErasedHandler handle, StateDeleter destroy);

} // namespace detail

template <class State, StateHandler<State> Handle>
LRESULT CALLBACK StatefulSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return detail::RunSubclass(
        window, StatefulSubclassProc<State, Handle>, message, wParam, lParam,
        [](HWND w, void* state, UINT m, WPARAM wp, LPARAM lp) {
            return Handle(w, *static_cast<State*>(state), m, wp, lp);
        },
        [](void* state) { delete static_cast<State*>(state); });
}

// Subclasses a system control; the subclass owns `state` until the control's
// last message. Its handler passes what it leaves alone on with PassOn.
template <class State, StateHandler<State> Handle>
bool SubclassWithState(HWND window, std::unique_ptr<State> state) {
    if (!detail::AddSubclass(window, StatefulSubclassProc<State, Handle>, state.get())) {
        return false;
    }
    static_cast<void>(state.release());
    return true;
}

// Passes a message on from the handler of a subclass to the procedure the
// window had before that subclass.
LRESULT PassOn(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace rt
