/*
 * Moves the sign of c onto the product, then adds or subtracts half the divisor before dividing,
 * so 5*1/2 gives 3 and -5*1/2 gives -3.
 */
#include "runtime/system/mul_div.h"

#include <cstdint>

namespace rt {

int MulDivRounded(int a, int b, int c) {
    if (c == 0) {
        return -1;
    }
    std::int64_t product = static_cast<std::int64_t>(a) * b;
    std::int64_t divisor = c;
    if (divisor < 0) {
        product = -product;
        divisor = -divisor;
    }
    const std::int64_t half = divisor / 2;
    const std::int64_t result = (product >= 0 ? product + half : product - half) / divisor;
    return (result > 2147483647 || result < -2147483647) ? -1 : static_cast<int>(result);
}

} // namespace rt
