// Linked into every test program: a test that dies of a fatal signal prints the signal, the
// thread and the stack on stderr before it dies as it would have, so a crash met once (on a busy
// machine, in CI) says where it happened. The sanitizer builds keep their own reports.
#include <execinfo.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define MARV3_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define MARV3_SANITIZED 1
#endif

namespace {

#ifndef MARV3_SANITIZED

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

void Say(const char* text) {
  const size_t n = std::strlen(text);
  size_t done = 0;
  while (done < n) {
    const ssize_t w = write(STDERR_FILENO, text + done, n - done);
    if (w <= 0) return;
    done += static_cast<size_t>(w);
  }
}

void OnFatalSignal(int signal, siginfo_t* info, void*) {
  char line[160];
  std::snprintf(line, sizeof line, "\n*** fatal signal %d (%s) in thread %ld, address %p; the stack:\n", signal,
                sigabbrev_np(signal) != nullptr ? sigabbrev_np(signal) : "?", static_cast<long>(syscall(SYS_gettid)),
                info != nullptr ? info->si_addr : nullptr);
  Say(line);
  void* frames[64];
  const int n = backtrace(frames, 64);
  backtrace_symbols_fd(frames, n, STDERR_FILENO);
  // The handler is reset on entry: the same signal, raised again, ends the program as it would have.
  raise(signal);
}

struct CrashReport {
  CrashReport() {
    // Its own stack, so that running out of stack is reported too.
    static char altStack[64 * 1024];
    stack_t ss{};
    ss.ss_sp = altStack;
    ss.ss_size = sizeof altStack;
    sigaltstack(&ss, nullptr);
    void* warmUp[1];
    backtrace(warmUp, 1);  // loads the unwinder now, not inside the handler
    struct sigaction a {};
    a.sa_sigaction = OnFatalSignal;
    a.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&a.sa_mask);
    for (int s : kSignals) sigaction(s, &a, nullptr);
  }
};

const CrashReport g_crashReport;

#endif

}  // namespace
