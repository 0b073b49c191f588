// The C++ library's containers and std::function reach their error paths (a
// size past max_size(), an empty function called) through the functions
// below. The library's own versions throw, and a throw pulls in the whole
// exception machinery: the unwinder, the thread library it locks with, the
// exception classes and the strings they carry, well over a third of the
// executable. The program is built without exceptions, so nothing could catch
// them and the library's throw would end in the terminate handler all the
// same (terminate.cpp); these end the program there directly.
#include <cstdlib>

#if defined(__GLIBCXX__)
namespace std {
void __throw_bad_alloc() {
    std::abort();
}
void __throw_bad_array_new_length() {
    std::abort();
}
void __throw_bad_function_call() {
    std::abort();
}
void __throw_length_error(const char*) {
    std::abort();
}
void __throw_out_of_range_fmt(const char*, ...) {
    std::abort();
}
} // namespace std
#endif
