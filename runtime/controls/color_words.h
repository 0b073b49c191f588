#pragma once
#include <string>

#include "runtime/picture/color.h"

namespace rt {

// A colour in words that a listener can use: its red, green and blue values
// in the window's language, as "红 22，绿 175，蓝 241".
std::wstring ColorWords(Color color);

} // namespace rt
