#include "runtime/process/ending.h"

namespace rt {

namespace {

ExitRoutineList g_exitRoutines;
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

void MuteEvents() {
    g_eventsMuted = true;
}

bool EventsMuted() {
    return g_eventsMuted;
}

} // namespace rt
