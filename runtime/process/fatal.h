#pragma once
#include <cstdint>

namespace rt {

// The run-time error report: a box titled "错误" with the error icon, then the
// process ends with exit code -1. The exit routines do not run, and no event
// handler of the program runs while the box is up.
[[noreturn]] void ReportFatalError(const wchar_t* message);
[[noreturn]] void ReportAllocationFailure(std::uint64_t bytes);
// A name of the program's own tables (UTF-8) missing where the code expects
// it: a programming error, reported the same way rather than left to crash.
// `what` says what kind of thing was looked for.
[[noreturn]] void ReportMissingName(const wchar_t* what, const char* name);
// A system function whose failure leaves no right result, by its name.
[[noreturn]] void ReportFailedCall(const wchar_t* function);

} // namespace rt
