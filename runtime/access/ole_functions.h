#pragma once
#include <windows.h>

#include <oleacc.h>

// The COM and accessibility functions, bound by name when a client first asks
// a window for its accessible object: a run without a screen reader never
// loads oleacc, ole32 or oleaut32, and a system without them still runs.
namespace rt {

// True when every one of them is bound; the calls below may be made only then.
bool BindOleFunctions();

HRESULT CallCoInitializeEx(DWORD model);
void CallCoUninitialize();
HRESULT CallCreateStdAccessibleObject(HWND window, LONG object, REFIID id, void** result);
LRESULT CallLresultFromObject(REFIID id, WPARAM flags, IUnknown* object);
BSTR CallSysAllocString(const wchar_t* text);

} // namespace rt
