// SIGTERM and SIGINT handled in a child process of the test: the flag, the second request and
// the grace period.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "platform/sys/termination.h"
#include "tests/support/time_scale.h"

namespace {

// The exit code of a child that ran `body` (its return value is the child's exit code); -1 when
// it did not exit by itself within the hang guard, or was killed by a signal.
int ExitCodeOfChild(int (*body)()) {
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  if (pid < 0) return -1;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60 * kTestTimeScale);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > giveUp) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Termination, RequestsAreFlaggedThenEndTheProcess) {
  struct Case {
    const char* what;
    int (*child)();
    int exitCode;
  } cases[] = {
      {"the first request only sets the flag",
       [] {
         InstallTerminationHandlers();
         if (TerminationSignal() != 0) return 1;
         raise(SIGTERM);
         return TerminationSignal() == SIGTERM ? 0 : 2;
       },
       0},
      {"a second request ends the process at once",
       [] {
         InstallTerminationHandlers();
         raise(SIGINT);
         raise(SIGTERM);
         return 0;
       },
       TerminationExitCode(SIGINT)},
      {"an unanswered request ends the process after the grace period",
       []() -> int {
         InstallTerminationHandlers(1);
         raise(SIGTERM);
         for (;;) pause();
       },
       TerminationExitCode(SIGTERM)},
      {"an ignored signal stays ignored",
       [] {
         signal(SIGINT, SIG_IGN);
         InstallTerminationHandlers();
         raise(SIGINT);
         return TerminationSignal() == 0 ? 0 : 1;
       },
       0},
  };
  for (const Case& c : cases) EXPECT_EQ(ExitCodeOfChild(c.child), c.exitCode) << c.what;
}

}  // namespace
