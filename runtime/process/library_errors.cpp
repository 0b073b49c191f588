// The C++ library's containers and std::function reach their error paths (a
// size past max_size(), an empty function called) through the functions
// below. The library's own versions throw, and a throw pulls in the whole
// exception machinery: the unwinder, the thread library it locks with, the
// exception classes and the strings they carry, well over a third of the
// executable. The program is built without exceptions, so nothing could catch
// them; these report the failure as every other run-time error is reported.
//
// The library keeps most of its versions in one object file, so a path that
// the program comes to use and that is missing here does not link: it is
// added here, not left to throw.
#include <cstdarg>
#include <cstddef>

#include "runtime/process/fatal.h"
#include "runtime/process/fatal_text.h"

#if defined(__GLIBCXX__)
namespace {

constexpr rt::LibraryError BadAlloc{L"内存不足", L"std::bad_alloc"};
constexpr rt::LibraryError BadArrayNewLength{L"数组长度无效", L"std::bad_array_new_length"};
constexpr rt::LibraryError BadFunctionCall{L"调用了空的函数对象", L"std::bad_function_call"};
constexpr rt::LibraryError LengthError{L"长度超出上限", L"std::length_error"};
constexpr rt::LibraryError LogicError{L"违反前提条件", L"std::logic_error"};
constexpr rt::LibraryError OutOfRange{L"下标越界", L"std::out_of_range"};

[[noreturn]] void Report(const rt::FixedText& message) {
    rt::ReportFatalError(message.Get());
}

[[noreturn]] void ReportWithDetail(const rt::LibraryError& error, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    Report(rt::LibraryErrorMessage(error, format, args));
}

} // namespace

namespace std {
void __throw_bad_alloc() {
    Report(rt::LibraryErrorMessage(BadAlloc));
}
void __throw_bad_array_new_length() {
    Report(rt::LibraryErrorMessage(BadArrayNewLength));
}
void __throw_bad_function_call() {
    Report(rt::LibraryErrorMessage(BadFunctionCall));
}
void __throw_length_error(const char* what) {
    ReportWithDetail(LengthError, "%s", what);
}
void __throw_logic_error(const char* what) {
    ReportWithDetail(LogicError, "%s", what);
}
void __throw_out_of_range_fmt(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    Report(rt::LibraryErrorMessage(OutOfRange, format, args));
}
} // namespace std
#endif
