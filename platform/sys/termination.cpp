/*
 * Records the first SIGTERM or SIGINT in an atomic that TerminationSignal reads. That first
 * request also arms a SIGALRM alarm for the grace period. A second request, or the alarm firing,
 * calls _exit with 128 plus the recorded signal.
 */
#include "platform/sys/termination.h"

#include <unistd.h>

#include <atomic>
#include <csignal>

namespace {

std::atomic<int> g_signal{0};
std::atomic<unsigned> g_graceSeconds{kTerminationGraceSeconds};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<unsigned>::is_always_lock_free,
              "read and written in signal handlers");

[[noreturn]] void EndNow(int signal) { _exit(TerminationExitCode(signal)); }

void OnGraceOver(int) { EndNow(g_signal.load()); }

void OnTerminate(int signal) {
  int pending = 0;
  // The exchange succeeds only while nothing is recorded. On a second request, pending holds the
  // first signal, so SIGINT then SIGTERM exits with 130.
  if (!g_signal.compare_exchange_strong(pending, signal)) EndNow(pending);
  // The alarm's handler is set only now: before a request, SIGALRM stays whatever it was.
  struct sigaction grace {};
  grace.sa_handler = OnGraceOver;
  sigemptyset(&grace.sa_mask);
  sigaction(SIGALRM, &grace, nullptr);
  alarm(g_graceSeconds.load());
}

}  // namespace

void InstallTerminationHandlers(unsigned graceSeconds) {
  if (graceSeconds > 0) g_graceSeconds = graceSeconds;
  for (int signal : {SIGTERM, SIGINT}) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) != 0) continue;
    // A disposition of SIG_IGN is left in place, so an ignored signal stays ignored.
    if ((current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_IGN) continue;
    struct sigaction request {};
    request.sa_handler = OnTerminate;
    sigemptyset(&request.sa_mask);
    request.sa_flags = SA_RESTART;
    sigaction(signal, &request, nullptr);
  }
}

int TerminationSignal() { return g_signal.load(); }
