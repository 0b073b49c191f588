/*
 * Keeps a process-wide list of raw pointers to the live form windows, in the order they were
 * added, and finds them by form data, handle or foreground hook by scanning for the first match.
 * Adding a window also registers tray-icon removal as a last cleanup. Removing the last window
 * after NoteLoopEntered posts the quit message.
 */
#include "runtime/forms/loaded_windows.h"

#include <algorithm>
#include <vector>

#include "runtime/forms/window.h"
#include "runtime/process/ending.h"
#include "runtime/process/fatal.h"

namespace rt {

namespace {

std::vector<Window*> g_windows;
bool g_loopEntered = false;

template <class Predicate> Window* FirstWindow(Predicate matches) {
    const auto found = std::find_if(g_windows.begin(), g_windows.end(), matches);
    return found != g_windows.end() ? *found : nullptr;
}

// A run-time error ends the program without destroying its windows, which
// is what deletes their icons otherwise.
void RemoveTrayIcons() {
    for (Window* window : g_windows) {
        window->tray.Remove(window->hwnd);
    }
}

} // namespace

Window* FindLoadedWindow(const WindowData& form) {
    // Matches by the address of the form data, not by its name.
    return FirstWindow([&form](const Window* w) { return &w->form == &form; });
}

Window& LoadedWindow(const WindowData& form) {
    if (Window* window = FindLoadedWindow(form)) {
        return *window;
    }
    ReportMissingName(L"已载入的窗口", form.name);
}

Window* LoadedWindowByHandle(HWND hwnd) {
    if (hwnd == nullptr) {
        return nullptr;
    }
    return FirstWindow([hwnd](const Window* w) { return w->hwnd == hwnd; });
}

Window* LoadedWindowByHook(HWINEVENTHOOK hook) {
    if (hook == nullptr) {
        return nullptr;
    }
    return FirstWindow([hook](const Window* w) { return w->foregroundHook.get() == hook; });
}

std::size_t LoadedWindowCount() {
    return g_windows.size();
}

void AddLoadedWindow(Window& window) {
    // Stores a raw pointer without checking for duplicates; the window is owned elsewhere and must
    // be removed before it is freed.
    g_windows.push_back(&window);
    RegisterLastCleanup(RemoveTrayIcons);
}

void RemoveLoadedWindow(Window& window) {
    std::erase(g_windows, &window);
    // Before NoteLoopEntered, emptying the list posts nothing, so a form closed during start-up
    // does not end the program.
    if (g_windows.empty() && g_loopEntered) {
        PostQuitMessage(0);
    }
}

void NoteLoopEntered() {
    g_loopEntered = true;
}

void DestroyAllWindows() {
    while (!g_windows.empty()) {
        Window* window = g_windows.back();
        // Destroying a window normally reaches RemoveLoadedWindow through its last message, which
        // shrinks the list. Each pass removes at least the back entry, so the loop ends.
        DestroyWindow(window->hwnd);
        if (!g_windows.empty() && g_windows.back() == window) {
            g_windows.pop_back(); // the system refused: forget it all the same
        }
    }
}

} // namespace rt
