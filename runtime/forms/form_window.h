#pragma once
#include <windows.h>

#include <memory>

namespace rt {

class Window;

// Creates the live window of a loaded form, hidden, at its outer rectangle.
// From its first message the window owns `window` and lists it among the
// loaded windows; at its last it unlists and frees it. None when the system
// refuses.
HWND CreateFormWindow(std::unique_ptr<Window> window, const RECT& outer);

} // namespace rt
