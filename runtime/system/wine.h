#pragma once
#include <windows.h>

namespace rt {

// Whether the program runs under Wine rather than Windows, for the few
// steps that only Wine's window system needs. Wine's ntdll exports
// wine_get_version and no Windows ntdll does; the answer is looked up once.
bool RunningUnderWine();

} // namespace rt
