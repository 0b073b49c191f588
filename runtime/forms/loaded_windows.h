#pragma once
#include <windows.h>

#include <cstddef>

#include "runtime/forms/form_data.h"

// Every window loaded from form data, from its creation until it is
// destroyed, visible or hidden. When the last one is gone while the message
// loop runs, the loop is asked to end.
namespace rt {

class Window;

// The loaded instance of a form, or none.
Window* FindLoadedWindow(const WindowData& form);
// The loaded instance of a form that the program's handlers know is loaded;
// one that is not is a programming error, reported as a run-time error.
Window& LoadedWindow(const WindowData& form);
Window* LoadedWindowByHandle(HWND hwnd);
// The loaded window that hears foreground changes through this hook, or none.
Window* LoadedWindowByHook(HWINEVENTHOOK hook);
std::size_t LoadedWindowCount();

// Called by the form window at its first and its last message.
void AddLoadedWindow(Window& window);
void RemoveLoadedWindow(Window& window);

// From now on, losing the last loaded window posts the quit request; before
// the loop runs, a window lost during start-up must not quit it.
void NoteLoopEntered();

// Destroys every loaded window; the caller has muted events first.
void DestroyAllWindows();

} // namespace rt
