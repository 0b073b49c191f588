/*
 * Sets up the runtime, registers OnProgramExit, opens SettingsWindow, runs the message loop, and
 * passes its exit code to FinishProgram.
 */
#include <windows.h>

#include "app/watermark_settings.h"
#include "runtime/loop/program.h"
#include "runtime/process/ending.h"
#include "ui/settings/settings_form.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    rt::PrepareRuntime();
    rt::RegisterExitRoutine(OnProgramExit);
    rt::LoadStartWindow(SettingsWindow);
    const int code = rt::RunMessageLoop();
    return rt::FinishProgram(code);
}
