#pragma once
#include <windows.h>

#include <oleacc.h>

#include <string>

#include "runtime/system/messages.h"

// Screen readers read a window through the system's standard proxy for its
// class, which knows the system's controls but not what this program means
// by them. A window made accessible here answers for itself where the proxy
// would be wrong or silent, and leaves everything else to the proxy.
namespace rt {

// What a window's accessible object says in place of the proxy. Child 0
// (CHILDID_SELF) is the window's own object; the items a window draws itself,
// which the proxy cannot see, are children 1 to ItemCount. The answers are
// asked for when a client asks, so they are always current.
class AccessibleAnswers {
  public:
    // False, or a role of 0, leaves the window's own object to the proxy.
    virtual bool Name(HWND, LONG /*child*/, std::wstring& /*name*/) const { return false; }
    virtual LONG Role(HWND, LONG /*child*/) const { return 0; }
    virtual bool Value(HWND, LONG /*child*/, std::wstring& /*value*/) const { return false; }

    virtual LONG ItemCount(HWND) const { return 0; }
    virtual LONG ItemState(HWND, LONG /*item*/) const { return 0; }
    // In client coordinates.
    virtual RECT ItemArea(HWND, LONG /*item*/) const { return {}; }
    // 0 when no item lies there.
    virtual LONG HitItem(HWND, POINT /*client*/) const { return 0; }
    // 0 when no item has the focus.
    virtual LONG FocusedItem(HWND) const { return 0; }
};

// The answers of a window that only its name sets apart from the proxy's view.
inline const AccessibleAnswers ProxyAnswers{};

// From now on the window's client object gives these answers; once for each
// window. The answers live as long as the program.
void MakeAccessible(HWND window, const AccessibleAnswers& answers = ProxyAnswers);

// Leaves the COM apartment that the clients' calls came in through, which
// lets go of every reference a client still holds. The program is ending: the
// windows are gone and the bound libraries are about to be released.
void EndAccessibility();

} // namespace rt
