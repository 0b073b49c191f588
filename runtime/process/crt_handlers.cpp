// Microsoft's run-time library reports its errors through handlers that a
// program sets at run time, not through functions that the link can replace
// as the GNU library's are (library_errors.cpp, terminate.cpp): an invalid
// argument to a C run-time function, a pure virtual function called, and
// std::terminate, which the C++ library's error paths reach too, since the
// library is built with exceptions and the program catches none. Each is a
// run-time error with the report, as under the GNU library. A static object
// sets them before WinMain runs; the build compiles this file for Microsoft's
// library alone and links it only into the program and the helper that
// shows its reports, so the Windows-side tests keep the library's own.
#include <cstdint>
#include <cstdlib>
#include <exception>

#include "runtime/process/fatal.h"
#include "runtime/process/fatal_text.h"

namespace {

constexpr rt::LibraryError PureCall{L"调用了纯虚函数", L"_purecall"};

// The release library passes no names, only a debug build does.
void __cdecl ReportInvalidParameter(const wchar_t*, const wchar_t* function, const wchar_t*,
                                    unsigned int, std::uintptr_t) {
    const rt::LibraryError error{L"参数无效",
                                 function != nullptr ? function : L"_invalid_parameter"};
    rt::ReportFatalError(rt::LibraryErrorMessage(error).Get());
}

void __cdecl ReportPureCall() {
    rt::ReportFatalError(rt::LibraryErrorMessage(PureCall).Get());
}

void ReportTerminate() {
    rt::ReportFatalError(rt::TerminateMessage);
}

struct ReportingHandlers {
    ReportingHandlers() {
        _set_invalid_parameter_handler(ReportInvalidParameter);
        _set_purecall_handler(ReportPureCall);
        std::set_terminate(ReportTerminate);
    }
};

const ReportingHandlers g_reportingHandlers;

} // namespace
