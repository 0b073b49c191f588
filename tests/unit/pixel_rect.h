#pragma once
#include <ostream>

#include "runtime/picture/bmp.h"

namespace rt {

// How a failing expectation shows a rectangle: (x, y, width, height).
inline void PrintTo(const PixelRect& rect, std::ostream* out) {
    *out << '(' << rect.x << ", " << rect.y << ", " << rect.width << ", " << rect.height << ')';
}

} // namespace rt
