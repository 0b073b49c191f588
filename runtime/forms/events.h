#pragma once
#include "runtime/forms/form_data.h"

namespace rt {

// Runs a bound handler of the program, unless the program has begun to end.
void Raise(Handler handler);
void Raise(TrayHandler handler, int code);

} // namespace rt
