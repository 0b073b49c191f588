#include "runtime/system/wine.h"

namespace rt {

bool RunningUnderWine() {
    // ntdll is mapped into every process, so the module is only looked up,
    // never loaded or released.
    static const bool underWine = [] {
        HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
    }();
    return underWine;
}

} // namespace rt
