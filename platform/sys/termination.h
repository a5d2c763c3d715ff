#pragma once
// SIGTERM and SIGINT as a request to end the process. The handler only sets a flag that the
// frame loops poll (the game window turns it into a close message), so the process ends as it
// does when its window is closed. A second request, or the first one still unanswered when the
// grace period has passed (a long step that polls nothing), ends the process at once with exit
// code 128 + the signal's number.
//
// SDL installs handlers of its own for both signals when its event system starts, unless one is
// installed already; they only queue a quit event, which a busy loop or a program without a
// window never reads. Install these first (or after SDL: they replace its handlers).

inline constexpr unsigned kTerminationGraceSeconds = 5;

// Installs the handlers of SIGTERM and SIGINT; a signal the process ignores stays ignored. A
// grace of 0 keeps the one set before (kTerminationGraceSeconds unless a caller, such as a test
// of a slow build, set another).
void InstallTerminationHandlers(unsigned graceSeconds = 0);

// The signal that asked the process to end; 0 while none did.
int TerminationSignal();

// The exit code of a process that ended at a signal's request.
inline int TerminationExitCode(int signal) { return 128 + signal; }
