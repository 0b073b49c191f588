#include "runtime/access/accessible.h"

#include <memory>

#include "runtime/access/accessible_object.h"
#include "runtime/access/ole_functions.h"
#include "runtime/system/window_class.h"

namespace rt {

namespace {

struct AccessibleWindow {
    const AccessibleAnswers* answers;
};

// Whether this thread holds a COM apartment that EndAccessibility gives back.
bool g_inApartment = false;

// A client in another process reaches the object through COM, which needs an
// apartment on this thread; the thread's message loop serves the calls.
bool EnterApartment() {
    if (g_inApartment) {
        return true;
    }
    // S_FALSE: the thread already had one, which this call counted once more.
    // A thread in the multithreaded apartment (RPC_E_CHANGED_MODE) is
    // refused: the objects count their references without atomics and read
    // the windows' state without locks, so clients must call them on this
    // thread, through its message loop.
    g_inApartment = SUCCEEDED(CallCoInitializeEx(COINIT_APARTMENTTHREADED));
    return g_inApartment;
}

// Only a control has a caption: a pop-up window's parent is its owner.
HWND CaptionOf(HWND window) {
    if ((GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) == 0) {
        return nullptr;
    }
    return reinterpret_cast<HWND>(
        SendMessageW(GetParent(window), CaptionQuery, reinterpret_cast<WPARAM>(window), 0));
}

// A reference to a new client object for the window, or 0 when none can be made.
LRESULT ClientObject(HWND window, const AccessibleWindow& state, WPARAM flags) {
    if (!BindOleFunctions() || !EnterApartment()) {
        return 0;
    }
    IAccessible* proxy = nullptr;
    if (FAILED(CallCreateStdAccessibleObject(window, OBJID_CLIENT, __uuidof(IAccessible),
                                             reinterpret_cast<void**>(&proxy)))) {
        return 0;
    }
    IAccessible* object = NewAccessibleObject(window, *state.answers, CaptionOf(window), proxy);
    const LRESULT reference = CallLresultFromObject(__uuidof(IAccessible), flags, object);
    // The reference holds the object for the client from here on.
    object->Release();
    return reference > 0 ? reference : 0;
}

LRESULT HandleAccessibleMessage(HWND window, AccessibleWindow& state, UINT message, WPARAM wParam,
                                LPARAM lParam) {
    // The object identifier is a 32-bit value, which a 64-bit lParam may carry
    // without its sign extended.
    if (message == WM_GETOBJECT && static_cast<DWORD>(lParam) == static_cast<DWORD>(OBJID_CLIENT)) {
        if (const LRESULT reference = ClientObject(window, state, wParam); reference != 0) {
            return reference;
        }
    }
    return PassOn(window, message, wParam, lParam);
}

} // namespace

void MakeAccessible(HWND window, const AccessibleAnswers& answers) {
    // A window that cannot be subclassed is left as the proxy sees it.
    static_cast<void>(SubclassWithState<AccessibleWindow, HandleAccessibleMessage>(
        window, std::make_unique<AccessibleWindow>(AccessibleWindow{&answers})));
}

void EndAccessibility() {
    if (g_inApartment) {
        g_inApartment = false;
        CallCoUninitialize();
    }
}

} // namespace rt
