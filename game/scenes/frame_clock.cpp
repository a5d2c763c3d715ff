/*
 * Measures time and paces the frames of every scene loop. SteadyClock serves
 * std::chrono::steady_clock as a nanosecond counter; FrameClock turns the source's counter into
 * milliseconds, or falls back to TimeGetTimeMs, measures elapsed time against caller-held stamps,
 * and waits each frame out from game_.lastFrameStamp. Now uses the counter only once Calibrate has
 * stored a positive frequency in the game state. The pacing index is shared by every FrameClock
 * and thread.
 */
#include "game/scenes/frame_clock.h"

#include <chrono>
#include <thread>

#include "game/game_state.h"

// Relaxed atomic: only the index itself is shared, with no ordering against other data.
std::atomic<int32_t> g_pacingIndex{0};

namespace {

class SteadyClock final : public ClockSource {
 public:
  int64_t Counter() override {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  int64_t Frequency() override { return 1000000000; }
  // Truncated to 32 bits, so it wraps about every 49.7 days.
  uint32_t TimeGetTimeMs() override {
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
  }
  void Sleep(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

}  // namespace

ClockSource& SystemClock() {
  static SteadyClock clock;
  return clock;
}

int32_t TicksForElapsed(int32_t elapsedMs) {
  const uint32_t e = static_cast<uint32_t>(elapsedMs);
  // Bounds of n sixtieths of a second: 40 ms gives 3 ticks (at most 50), 0 ms gives 1; a negative
  // elapsed time is huge unsigned and gives 1.
  static const uint32_t kUpper[10] = {17, 33, 50, 66, 83, 100, 116, 133, 150, 166};
  for (int32_t i = 0; i < 10; ++i)
    if (e <= kUpper[i]) return i + 1;
  return 1;  // a stall slows the game down instead of making it jump
}

uint32_t CounterToMs(int64_t counter, int64_t frequency) {
  if (frequency <= 0) return 0;
  // Whole seconds and the rest apart: counter x 1000 alone overflows after about 106 days of
  // a nanosecond counter.
  const int64_t seconds = counter / frequency;
  const int64_t rest = counter % frequency;
  // 10.5 s on a nanosecond counter: seconds 10, rest 500000000, rest x 1000 / frequency 500, so
  // 10500 ms; rest x 1000 stays below frequency x 1000.
  const uint64_t ms = static_cast<uint64_t>(seconds) * 1000u + static_cast<uint64_t>(rest * 1000 / frequency);
  return static_cast<uint32_t>(ms);
}

void FrameClock::Calibrate() {
  const int64_t f = source_->Frequency();
  game_.perfFrequency = f;
  game_.perfCounterPresent = f > 0 ? 1 : 0;
}

uint32_t FrameClock::Now() {
  if (game_.perfCounterPresent != 0 && game_.perfFrequency > 0)
    return CounterToMs(source_->Counter(), game_.perfFrequency);
  return source_->TimeGetTimeMs();
}

int32_t FrameClock::GetElapsedMs(uint32_t& stamp) {
  // Without renderer the stamp keeps its old value.
  if (hasRenderer_ && !hasRenderer_()) return 0;
  const uint32_t now = Now();
  const uint32_t old = stamp;
  stamp = now;
  // Unsigned subtraction survives the wrap: an old stamp of 4294967290 and now 10 give 16.
  return static_cast<int32_t>(now - old);
}

void FrameClock::WaitFrame(uint16_t ticks) {
  if (hasRenderer_ && !hasRenderer_()) return;
  uint32_t due = game_.lastFrameStamp;
  for (uint16_t i = 0; i < ticks; ++i) {
    int32_t index = g_pacingIndex.load(std::memory_order_relaxed);
    // An index outside 0 to 2 restarts at 0, and each tick moves it on cyclically, so the next
    // call resumes where this one stopped.
    if (index < 0 || index > 2) index = 0;
    due += static_cast<uint32_t>(kPacingTable[index]);
    g_pacingIndex.store(index == 2 ? 0 : index + 1, std::memory_order_relaxed);
  }
  // Signed differences, so the comparison holds across the 32-bit wrap.
  if (static_cast<int32_t>(due - Now()) > 10) source_->Sleep(5);
  while (static_cast<int32_t>(Now() - due) < 0) source_->Spin();
}
