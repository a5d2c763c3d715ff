#pragma once
// Starting programs and opening files or web addresses, always without a shell: the program's
// absolute path is started directly, and a desktop opening hands the target to xdg-open as its
// single argument, so no character of a name or address can change what is run.
#include <atomic>
#include <climits>
#include <memory>
#include <string>

// Starts the program at `absolutePath` with no arguments (argv[0] is the path) and this process's
// environment. With `wait` set, returns only when it has ended and stores its exit status in
// `*exitCode` (-1 when it did not exit normally); without, it runs on in its own session and is
// reaped in the background. False when the path is not absolute or the program cannot be started.
bool StartProgram(const std::string& absolutePath, bool wait, int* exitCode = nullptr);

// Where OpenWithDesktop tells how xdg-open ended: kStillOpening until then, its exit status
// afterwards (0 when an application took the target; 3 when none was found; -1 when it did not
// exit normally).
inline constexpr int kStillOpening = INT_MIN;
using OpenerStatus = std::shared_ptr<std::atomic<int>>;

// Opens a file (absolute path) or an address (scheme://...) with the desktop's default
// application through xdg-open. False when the target is empty or starts with '-', or when
// xdg-open cannot be found or started. It is not waited for (xdg-open may run a browser until it
// is closed); `status`, when given, is set from the thread that reaps it once it has ended.
bool OpenWithDesktop(const std::string& target, const OpenerStatus& status = nullptr);

// What a failed opening means, by the opener's exit status (as OpenerStatus holds it).
std::string OpenerFailure(int status);

// Opens as OpenWithDesktop, then waits up to `waitMs` for the opener to end: false with the
// reason in `why` when xdg-open cannot be found or started or ends with a failure (no application
// for the file); true when it ends well, or still runs then (an application holds it open).
bool OpenWithDesktopAndWait(const std::string& target, int waitMs, std::string& why);

// The absolute path of an executable file `name` found on $PATH, "" when there is none.
std::string FindProgramOnPath(const std::string& name);
