#pragma once
#include <windows.h>

#include <oleacc.h>

#include "runtime/access/accessible.h"

namespace rt {

// A client object for the window that gives the answers, names the window
// after `caption` when there is one, and hands every other question to
// `proxy`, the system's standard object for the window, whose reference it
// takes over. It comes with one reference, the caller's.
IAccessible* NewAccessibleObject(HWND window, const AccessibleAnswers& answers, HWND caption,
                                 IAccessible* proxy);

} // namespace rt
