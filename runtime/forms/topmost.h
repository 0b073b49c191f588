#pragma once
#include <windows.h>

// A window set always on top stays at the top of the topmost band. When
// another program's always-on-top window takes the foreground, the system
// puts that window above it and tells it nothing directly; so the window
// listens for what can put another window above it (another window becoming
// the foreground window, its own loss of the activation, a change of the
// display configuration) and goes back to the top once for each, without
// activating, moving or resizing itself. It never polls: between these
// events it costs nothing, and two programs doing the same cannot chase
// each other, since going back to the top raises none of these events.
namespace rt {

class Window;

// Puts the window at the top of the topmost band and keeps it there, or
// takes it out of the band.
void SetAlwaysOnTop(Window& window, bool onTop);

// Puts a window set always on top back at the top of the topmost band; a
// window that is not, or one of a program that is ending, stays where it is.
void ReassertAlwaysOnTop(Window& window);

} // namespace rt
