#pragma once
#include "runtime/process/fatal.h"

// The system calls that a result of the runtime rests on, such as every
// drawing call on the way to the watermark's picture: a failed one is the
// run-time error that names it, never a wrong result shown as a right one
// (a text measured in a device context that could not be had is 0 pixels
// wide, and the watermark would silently show nothing).
namespace rt {

// Lets a test build make chosen calls fail, to show that each failure is
// reported: a call the filter refuses (it returns false) is not made, and
// gives its failure instead.
using CallFilter = bool (*)(const wchar_t* function);
void SetCallFilter(CallFilter filter);
bool CallAllowed(const wchar_t* function);

// Makes the call, unless a test refuses it, and returns its result; the
// result `failed`, by which the function tells a failure, ends the program
// with the report that names the function.
template <class Result, class Call>
Result Required(const wchar_t* function, Result failed, Call call) {
    const Result result = CallAllowed(function) ? call() : failed;
    if (result == failed) {
        ReportFailedCall(function);
    }
    return result;
}

} // namespace rt
