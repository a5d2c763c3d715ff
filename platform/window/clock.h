#pragma once
// The clocks the frame pacing uses: a high-resolution counter and a millisecond time.
#include <cstdint>

namespace win {

// Counts per second of PerformanceCounter (never 0).
int64_t PerformanceFrequency();
int64_t PerformanceCounter();
// Milliseconds since an arbitrary start, wrapping at 2^32.
uint32_t TimeGetTimeMs();
void SleepMs(uint32_t ms);

}  // namespace win
