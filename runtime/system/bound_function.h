#pragma once
#include <windows.h>

#include "runtime/system/handles.h"

namespace rt {

// A system function called through an address looked up by name at its
// first call, so that the program still starts on a system that lacks it
// and reports the missing function only when it is needed.
struct BoundFunction {
    const char* library;
    const char* name;
    FARPROC address = nullptr;
    UniqueModule module = nullptr;
    bool lookedUp = false;
};

// The function's address, bound at the first call; a library or export that
// cannot be found is a run-time error.
FARPROC Resolve(BoundFunction& function);
// The same for a function the program can do without, such as one that older
// systems lack: none when it cannot be found, and nothing is reported.
FARPROC TryResolve(BoundFunction& function);

template <class Signature> Signature Resolved(BoundFunction& function) {
    return reinterpret_cast<Signature>(reinterpret_cast<void*>(Resolve(function)));
}
template <class Signature> Signature TryResolved(BoundFunction& function) {
    return reinterpret_cast<Signature>(reinterpret_cast<void*>(TryResolve(function)));
}

// Releases the libraries that binding loaded; the program is ending.
void ReleaseBoundLibraries();

} // namespace rt
