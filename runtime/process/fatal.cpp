#include "runtime/process/fatal.h"

#include <windows.h>

#include "runtime/process/ending.h"
#include "runtime/process/fatal_text.h"

namespace rt {

void ReportFatalError(const wchar_t* message) {
    // The box runs a modal loop that still dispatches to the program's
    // windows; muting events first keeps a tray double-click from running the
    // exit routines through EndProgram behind the report's back.
    MuteEvents();
    ClearExitRoutines();
    // The notification icon goes first: the program answers it no more, and
    // a second failure while the box is up ends the process at once.
    RunLastCleanup();
    // A second failure while the first is shown (a repaint that runs out of
    // memory, say) ends the program at once instead of stacking boxes.
    static bool reporting = false;
    if (!reporting) {
        reporting = true;
        const FixedText text = FatalReportText(message);
        // Topmost, so that the screen-sized overlay cannot hide it.
        MessageBoxW(nullptr, text.Get(), FatalReportTitle,
                    MB_OK | MB_ICONERROR | MB_TASKMODAL | MB_TOPMOST | MB_SETFOREGROUND);
    }
    ExitProcess(static_cast<UINT>(-1));
}

void ReportAllocationFailure(std::uint64_t bytes) {
    const FixedText message = AllocationFailureMessage(bytes);
    ReportFatalError(message.Get());
}

void ReportFailedCall(const wchar_t* function) {
    ReportFatalError(FailedCallMessage(function).Get());
}

void ReportMissingName(const wchar_t* what, const char* name) {
    // Converted into a fixed buffer: the report itself must not allocate.
    wchar_t wide[64] = {};
    MultiByteToWideChar(CP_UTF8, 0, name, -1, wide, 63);
    ReportFatalError(MissingNameMessage(what, wide).Get());
}

} // namespace rt
