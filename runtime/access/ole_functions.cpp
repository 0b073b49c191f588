/*
 * Binds the COM, automation and accessibility entry points by DLL and export name through
 * BoundFunction, and calls each one through a pointer cast to its signature. BindOleFunctions
 * tries all five on every call and reports whether every one resolved; each Call function assumes
 * that it did.
 */
#include "runtime/access/ole_functions.h"

#include "runtime/system/bound_function.h"

namespace rt {

namespace {

BoundFunction g_coInitializeEx{"ole32.dll", "CoInitializeEx"};
BoundFunction g_coUninitialize{"ole32.dll", "CoUninitialize"};
BoundFunction g_createStdAccessibleObject{"oleacc.dll", "CreateStdAccessibleObject"};
BoundFunction g_lresultFromObject{"oleacc.dll", "LresultFromObject"};
BoundFunction g_sysAllocString{"oleaut32.dll", "SysAllocString"};

} // namespace

bool BindOleFunctions() {
    bool bound = true;
    for (BoundFunction* function :
         {&g_coInitializeEx, &g_coUninitialize, &g_createStdAccessibleObject, &g_lresultFromObject,
          &g_sysAllocString}) {
        // Because TryResolve comes before the && test, every function is still tried after one
        // fails.
        bound = TryResolve(*function) != nullptr && bound;
    }
    return bound;
}

HRESULT CallCoInitializeEx(DWORD model) {
    // The first parameter of CoInitializeEx is reserved and must be null.
    return TryResolved<HRESULT(WINAPI*)(void*, DWORD)>(g_coInitializeEx)(nullptr, model);
}

void CallCoUninitialize() {
    TryResolved<void(WINAPI*)()>(g_coUninitialize)();
}

HRESULT CallCreateStdAccessibleObject(HWND window, LONG object, REFIID id, void** result) {
    using Signature = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);
    return TryResolved<Signature>(g_createStdAccessibleObject)(window, object, id, result);
}

LRESULT CallLresultFromObject(REFIID id, WPARAM flags, IUnknown* object) {
    using Signature = LRESULT(WINAPI*)(REFIID, WPARAM, IUnknown*);
    return TryResolved<Signature>(g_lresultFromObject)(id, flags, object);
}

BSTR CallSysAllocString(const wchar_t* text) {
    return TryResolved<BSTR(WINAPI*)(const OLECHAR*)>(g_sysAllocString)(text);
}

} // namespace rt
