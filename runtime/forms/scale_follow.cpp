#include "runtime/forms/scale_follow.h"

#include "runtime/forms/window.h"
#include "runtime/system/dpi.h"

namespace rt {

void FollowTextScale(Window& window) {
    const std::optional<int> drawnAt = window.background.RedrawableDpi();
    if (!drawnAt) {
        return;
    }
    POINT origin{0, 0};
    ClientToScreen(window.hwnd, &origin);
    const int dpi = PointDpi(origin);
    if (dpi == *drawnAt) {
        return;
    }
    RECT client{};
    GetClientRect(window.hwnd, &client);
    const SIZE size{client.right, client.bottom};
    const PictureMode mode = window.form.pictureMode;
    // Only the old part and the new one are painted again: the window may be
    // screen-sized, and every pixel painted costs.
    const RECT before = window.background.PaintedPart(size, mode);
    window.background.SetPicture(window.background.DrawnAt(dpi));
    const RECT after = window.background.PaintedPart(size, mode);
    InvalidateRect(window.hwnd, &before, FALSE);
    InvalidateRect(window.hwnd, &after, FALSE);
}

} // namespace rt
