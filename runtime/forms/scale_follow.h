#pragma once

namespace rt {

class Window;

// A window whose background is a picture drawn at a display scale (the
// watermark's text) keeps it drawn at the scale of the monitor under its
// client origin, where the drawing starts: when that scale is no longer the
// picture's, the picture is drawn again at it, and the window repaints what
// that changes. Nothing is drawn while the scale there stays the same.
// Called after everything that can change the scale there: a scale change
// (WM_DPICHANGED, WM_SETTINGCHANGE), a display change and a move. Windows
// sends WM_DPICHANGED for the monitor that holds most of the window, which
// for a screen-sized window placed anywhere but at the origin is seldom the
// text's, so none of these messages is taken for the scale itself.
void FollowTextScale(Window& window);

} // namespace rt
