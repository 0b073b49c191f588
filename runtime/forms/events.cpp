/*
 * Forwards events to the program's handlers, dropping those with no handler or while events are
 * muted.
 */
#include "runtime/forms/events.h"

#include "runtime/process/ending.h"

namespace rt {

void Raise(Handler handler) {
    if (handler != nullptr && !EventsMuted()) {
        handler();
    }
}

void Raise(TrayHandler handler, int code) {
    if (handler != nullptr && !EventsMuted()) {
        handler(code);
    }
}

} // namespace rt
