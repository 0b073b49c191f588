/*
 * Holds the one call filter; while none is set, every call is allowed.
 */
#include "runtime/system/required_call.h"

namespace rt {

namespace {

CallFilter g_filter = nullptr;

} // namespace

void SetCallFilter(CallFilter filter) {
    g_filter = filter;
}

bool CallAllowed(const wchar_t* function) {
    return g_filter == nullptr || g_filter(function);
}

} // namespace rt
