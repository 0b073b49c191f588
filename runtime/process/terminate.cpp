// The program throws no exceptions, yet the GNU C++ library still links in its
// default terminate handler, which demangles and prints the type of an
// uncaught exception to a console that a GUI program does not have; the
// demangler alone is a tenth of the executable. Should the library ever
// terminate the program (a pure virtual function called, say), it is a
// run-time error like any other.
#include "runtime/process/fatal.h"
#include "runtime/process/fatal_text.h"

#if defined(__GLIBCXX__)
namespace __gnu_cxx {
void __verbose_terminate_handler() {
    rt::ReportFatalError(rt::TerminateMessage);
}
} // namespace __gnu_cxx
#endif
