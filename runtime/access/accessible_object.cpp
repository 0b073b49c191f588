/*
 * Puts an IAccessible in front of the system's standard proxy for one window. Each question about
 * the window itself or one of its drawn items (children 1 to ItemCount) goes first to the
 * AccessibleAnswers. Whatever the answers leave open, and every other child, goes to the proxy, as
 * do parent, selection and navigation. Items are simple elements: asking them for a text property
 * or an action gives DISP_E_MEMBERNOTFOUND, while their state, place and hit testing come from the
 * answers. IDispatch calls use the proxy's type information but are invoked on this object.
 */
#include "runtime/access/accessible_object.h"

#include <string>

#include "runtime/access/ole_functions.h"

namespace rt {

namespace {

// Sizes the buffer for the length plus the terminator, then trims it to what GetWindowTextW
// copied. A text that shrank in between leaves no trailing zeros, and a failed call gives an empty
// string.
std::wstring TextOf(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The new BSTR goes to the caller to free; a failed allocation leaves *out null and reports
// E_OUTOFMEMORY.
HRESULT Answer(const std::wstring& text, BSTR* out) {
    *out = CallSysAllocString(text.c_str());
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

// Used for roles, states and child ids, which all travel as VT_I4.
HRESULT Answer(LONG number, VARIANT* out) {
    out->vt = VT_I4;
    out->lVal = number;
    return S_OK;
}

// What the items, which have neither, say when asked for a text property or an action.
HRESULT NotSupported(BSTR* out) {
    // Actions pass null here because they have no output to clear.
    if (out != nullptr) {
        *out = nullptr;
    }
    return DISP_E_MEMBERNOTFOUND;
}

class AccessibleObject final : public IAccessible {
  public:
    // The proxy's reference passes to this object; caption may be null.
    AccessibleObject(HWND window, const AccessibleAnswers& answers, HWND caption,
                     IAccessible* proxy)
        : window_(window), answers_(answers), caption_(caption), proxy_(proxy) {}
    AccessibleObject(const AccessibleObject&) = delete;
    AccessibleObject& operator=(const AccessibleObject&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        // One identity for all three; anything else the proxy offers (its
        // enumerator, its window) would answer with the proxy's view.
        if (id == __uuidof(IUnknown) || id == __uuidof(IDispatch) || id == __uuidof(IAccessible)) {
            *object = static_cast<IAccessible*>(this);
            // Each successful query hands the caller a reference of its own.
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The count is not atomic; clients reach the object only through this thread's apartment.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) {
            // The destructor is private, so this is the only way the object ends.
            delete this;
        }
        return left;
    }

    // The type information is the interface's own, which the proxy has; calls
    // through it are made on this object, so late-bound clients get the same
    // answers as the others.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        return proxy_->GetTypeInfoCount(count);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return proxy_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* members) override {
        return proxy_->GetIDsOfNames(id, names, count, locale, members);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID locale, WORD flags,
                                     DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* error,
                                     UINT* wrongArgument) override {
        ITypeInfo* info = nullptr;
        // Index 0 is the one type description IDispatch defines. Its Invoke dispatches by member
        // id into this object's table, so a late-bound accName call lands in get_accName below.
        HRESULT outcome = proxy_->GetTypeInfo(0, locale, &info);
        if (FAILED(outcome)) {
            return outcome;
        }
        outcome = info->Invoke(static_cast<IAccessible*>(this), member, flags, parameters, result,
                               error, wrongArgument);
        info->Release();
        return outcome;
    }

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        return proxy_->get_accParent(parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
        const LONG items = answers_.ItemCount(window_);
        // Listed items replace the proxy's count; with none, or with a null out-pointer, the proxy
        // answers as it would alone.
        if (items == 0 || count == nullptr) {
            return proxy_->get_accChildCount(count);
        }
        *count = items;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        if (!IsItem(child) || object == nullptr) {
            return proxy_->get_accChild(child, object);
        }
        // An item is a simple element, answered for by this object.
        *object = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        std::wstring text;
        // The name comes from the answers first, for the window or an item. If they give none, the
        // window itself takes its caption's text, and only after that does the proxy answer. An
        // item without an answer gets DISP_E_MEMBERNOTFOUND.
        if (IsOwn(child) && name != nullptr) {
            if (answers_.Name(window_, child.lVal, text)) {
                return Answer(text, name);
            }
            if (child.lVal == CHILDID_SELF && caption_ != nullptr) {
                return Answer(TextOf(caption_), name);
            }
        }
        return IsItem(child) ? NotSupported(name) : proxy_->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        std::wstring text;
        if (IsOwn(child) && value != nullptr && answers_.Value(window_, child.lVal, text)) {
            return Answer(text, value);
        }
        return IsItem(child) ? NotSupported(value) : proxy_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
        return IsItem(child) ? NotSupported(text) : proxy_->get_accDescription(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (IsOwn(child) && role != nullptr) {
            // A role of 0 hands the question to the proxy, for items as well as for the window.
            if (const LONG answer = answers_.Role(window_, child.lVal); answer != 0) {
                return Answer(answer, role);
            }
        }
        return proxy_->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        if (!IsItem(child) || state == nullptr) {
            return proxy_->get_accState(child, state);
        }
        // An item's state always comes from the answers; 0 is STATE_SYSTEM_NORMAL.
        return Answer(answers_.ItemState(window_, child.lVal), state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* text) override {
        return IsItem(child) ? NotSupported(text) : proxy_->get_accHelp(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
        return IsItem(child) ? NotSupported(file) : proxy_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* text) override {
        return IsItem(child) ? NotSupported(text) : proxy_->get_accKeyboardShortcut(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        const LONG item = answers_.FocusedItem(window_);
        // A focused item is reported by its child id; with none focused, the proxy names the
        // focus.
        if (item == 0 || focus == nullptr) {
            return proxy_->get_accFocus(focus);
        }
        return Answer(item, focus);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        return proxy_->get_accSelection(selection);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* text) override {
        return IsItem(child) ? NotSupported(text) : proxy_->get_accDefaultAction(child, text);
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
        return IsItem(child) ? NotSupported(nullptr) : proxy_->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                          VARIANT child) override {
        if (!IsItem(child) || left == nullptr || top == nullptr || width == nullptr ||
            height == nullptr) {
            return proxy_->accLocation(left, top, width, height, child);
        }
        RECT area = answers_.ItemArea(window_, child.lVal);
        // The two corners of the RECT are mapped as two POINTs from client to screen coordinates.
        // An item {10,20,110,40} in a client area whose origin is at (300,200) gives left 310, top
        // 220, width 100 and height 20.
        MapWindowPoints(window_, HWND_DESKTOP, reinterpret_cast<POINT*>(&area), 2);
        *left = area.left;
        *top = area.top;
        *width = area.right - area.left;
        *height = area.bottom - area.top;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
        return proxy_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override {
        POINT point{x, y};
        // Clients hit-test in screen coordinates, but the answers work in client coordinates; with
        // the origin at (300,200), the point (310,220) becomes (10,20).
        ScreenToClient(window_, &point);
        const LONG item = answers_.HitItem(window_, point);
        if (item == 0 || child == nullptr) {
            return proxy_->accHitTest(x, y, child);
        }
        return Answer(item, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return IsItem(child) ? NotSupported(nullptr) : proxy_->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return IsItem(child) ? NotSupported(nullptr) : proxy_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return IsItem(child) ? NotSupported(nullptr) : proxy_->put_accValue(child, value);
    }

  private:
    // Gives back the proxy's reference, which was taken over at construction.
    ~AccessibleObject() { proxy_->Release(); }

    // The window's own object or one of its items; any other child is the proxy's to refuse.
    bool IsOwn(const VARIANT& child) const {
        // ItemCount is asked on every call, so the range follows the window. With 3 items, ids 0
        // to 3 are this object's, and 4 or any negative id goes to the proxy.
        return child.vt == VT_I4 && child.lVal >= CHILDID_SELF &&
               child.lVal <= answers_.ItemCount(window_);
    }
    bool IsItem(const VARIANT& child) const { return IsOwn(child) && child.lVal != CHILDID_SELF; }

    // The creator's reference, which NewAccessibleObject hands on.
    ULONG references_ = 1;
    HWND window_;
    // Held by reference, so the answers must outlive the object.
    const AccessibleAnswers& answers_;
    HWND caption_;
    IAccessible* proxy_;
};

} // namespace

IAccessible* NewAccessibleObject(HWND window, const AccessibleAnswers& answers, HWND caption,
                                 IAccessible* proxy) {
    // Its reference count owns it: the last Release deletes it.
    return new AccessibleObject(window, answers, caption, proxy);
}

} // namespace rt
