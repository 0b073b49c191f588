#include "runtime/loop/fatal.h"

#include <windows.h>

#include "runtime/forms/events.h"
#include "runtime/loop/fatal_text.h"
#include "runtime/loop/program.h"

namespace rt {

void ReportFatalError(const wchar_t* message) {
    // The box runs a modal loop that still dispatches to the program's
    // windows; muting events first keeps a tray double-click from running the
    // exit routines through EndProgram behind the report's back.
    SuppressEvents();
    ClearExitRoutines();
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

} // namespace rt
