/*
 * Geometry is truncated through 64 bits while font heights round half away from zero: 10 at 120
 * dpi is 12 wide but 13 high.
 */
#include "runtime/system/dpi_scale.h"

#include <cstdint>

#include "runtime/system/mul_div.h"

namespace rt {

int ScaleToDpi(int pixelsAt96, int dpi) {
    return static_cast<int>(static_cast<std::int64_t>(pixelsAt96) * dpi / BaseDpi);
}

int FontHeightAtDpi(int heightAt96, int dpi) {
    return MulDivRounded(heightAt96, dpi, BaseDpi);
}

int FontHeightAt96(int height, int madeForDpi) {
    return madeForDpi > 0 ? MulDivRounded(height, BaseDpi, madeForDpi) : height;
}

} // namespace rt
