/*
 * Backs the pacing clocks with std::chrono::steady_clock, which never goes back; the counter is in
 * nanoseconds, so its frequency is fixed.
 */
#include "platform/window/clock.h"

#include <chrono>
#include <thread>

namespace win {

int64_t PerformanceFrequency() { return 1000000000; }

int64_t PerformanceCounter() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

uint32_t TimeGetTimeMs() {
  // The cast keeps the low 32 bits, so the value wraps about every 49.7 days.
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

void SleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace win
