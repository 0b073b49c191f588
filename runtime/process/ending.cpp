/*
 * Holds the process-wide ending state: the exit routines, the last cleanup and the muted flag.
 */
#include "runtime/process/ending.h"

namespace rt {

namespace {

ExitRoutineList g_exitRoutines;
ExitRoutineList g_lastCleanup;
// Set once, and never cleared for the rest of the process.
bool g_eventsMuted = false;

} // namespace

void RegisterExitRoutine(ExitRoutine routine) {
    g_exitRoutines.Register(routine);
}

void RunExitRoutines() {
    g_exitRoutines.RunAll();
}

void ClearExitRoutines() {
    g_exitRoutines.Clear();
}

void RegisterLastCleanup(ExitRoutine routine) {
    g_lastCleanup.Register(routine);
}

void RunLastCleanup() {
    g_lastCleanup.RunAll();
}

void MuteEvents() {
    g_eventsMuted = true;
}

bool EventsMuted() {
    return g_eventsMuted;
}

} // namespace rt
