/*
 * Maps a part of a whole picture onto a target by scaling each edge separately, in 64 bits so the
 * products cannot overflow.
 */
#include "runtime/picture/picture.h"

#include <cstdint>

namespace rt {

PixelRect ScaledPart(const PixelRect& part, const PictureSize& whole, const PixelRect& target) {
    if (whole.width <= 0 || whole.height <= 0) {
        // A whole of zero size gives an empty rectangle at the target's origin instead of dividing
        // by zero.
        return PixelRect{target.x, target.y, 0, 0};
    }
    const auto scale = [](std::int64_t at, int from, int to) {
        return static_cast<int>(at * to / from);
    };
    const int left = scale(part.x, whole.width, target.width);
    const int top = scale(part.y, whole.height, target.height);
    // Scaling edges rather than widths puts a shared edge at the same place for parts that meet.
    const int right = scale(std::int64_t{part.x} + part.width, whole.width, target.width);
    const int bottom = scale(std::int64_t{part.y} + part.height, whole.height, target.height);
    return PixelRect{target.x + left, target.y + top, right - left, bottom - top};
}

} // namespace rt
