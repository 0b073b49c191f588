#include "runtime/loop/program.h"

#include <windows.h>

#include "runtime/access/accessible.h"
#include "runtime/forms/keyboard.h"
#include "runtime/forms/loaded_windows.h"
#include "runtime/forms/window.h"
#include "runtime/process/ending.h"
#include "runtime/process/fatal.h"
#include "runtime/process/fatal_text.h"
#include "runtime/system/bound_function.h"

namespace rt {

namespace {

// Clients may still hold accessible objects, whose last references go before
// the libraries that the objects' code calls into.
void ReleaseLibraries() {
    EndAccessibility();
    ReleaseBoundLibraries();
}

} // namespace

void PrepareRuntime() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length == MAX_PATH) {
        return;
    }
    for (DWORD i = length; i-- > 0;) {
        if (path[i] == L'\\' || path[i] == L'/') {
            path[i + 1] = L'\0';
            break;
        }
    }
    SetCurrentDirectoryW(path);
}

void LoadStartWindow(const WindowData& form) {
    if (LoadWindow(form) == nullptr) {
        ReportFatalError(StartWindowFailedMessage);
    }
}

int RunMessageLoop() {
    NoteLoopEntered();
    if (LoadedWindowCount() == 0) {
        return 0;
    }
    MSG message{};
    BOOL got;
    while ((got = GetMessageW(&message, nullptr, 0, 0)) > 0) {
        if (TranslateFormKey(message)) {
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // Only the quit request carries an exit code; a failing GetMessage does not.
    return got == 0 ? static_cast<int>(message.wParam) : 0;
}

int FinishProgram(int code) {
    RunExitRoutines();
    ReleaseLibraries();
    return code;
}

void EndProgram(int code) {
    MuteEvents();
    DestroyAllWindows();
    RunExitRoutines();
    ReleaseLibraries();
    ExitProcess(static_cast<UINT>(code));
}

} // namespace rt
