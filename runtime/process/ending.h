#pragma once
#include "runtime/process/exit_routines.h"

// How the program ends, shared by every road to the end: the normal end of
// the message loop, EndProgram and the fatal report. It sits below every
// other part of the runtime so that each of them can report a fatal error.
namespace rt {

void RegisterExitRoutine(ExitRoutine routine);
// Runs the exit routines once each, in the order of registration.
void RunExitRoutines();
// Empties the list without running it: a run-time error ends the program.
void ClearExitRoutines();

// What is undone however the program ends, a run-time error too: the shell
// shows the notification icon of a process that has ended until the pointer
// passes over it. Each routine runs once, the first time the list runs.
void RegisterLastCleanup(ExitRoutine routine);
void RunLastCleanup();

// Once the program has begun to end, no event reaches its handlers any more,
// not even from the windows that are torn down on the way out.
void MuteEvents();
bool EventsMuted();

} // namespace rt
