#pragma once

namespace rt {

// Windows' MulDiv: a * b / c rounded half away from zero, -1 on overflow or
// when c is 0. Font heights, picture percentages and display scaling all
// round this one way.
int MulDivRounded(int a, int b, int c);

} // namespace rt
