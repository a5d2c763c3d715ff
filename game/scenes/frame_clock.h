#pragma once
// The millisecond clock and frame pacing of every scene loop: the time since a stamp, the
// 1-to-10 ticks a frame runs, and the wait that makes a frame last 16 ms per tick.
#include <atomic>
#include <cstdint>
#include <functional>

struct GameState;

// Where the time comes from (the system's counters in the game, a scripted clock in tests).
class ClockSource {
 public:
  virtual ~ClockSource() = default;
  // The high-resolution counter and its counts per second (0: there is none).
  virtual int64_t Counter() = 0;
  virtual int64_t Frequency() = 0;
  // Milliseconds of the system time, wrapping at 2^32.
  virtual uint32_t TimeGetTimeMs() = 0;
  virtual void Sleep(uint32_t ms) = 0;
  // Called on every turn of the pacing's busy wait.
  virtual void Spin() {}
};

// The clock of the system (steady, nanosecond counter).
ClockSource& SystemClock();

// Time that passes only when the game sleeps or waits (and when the caller adds work): every
// frame runs one tick however long it takes (tests and measurements).
class ScriptedClock final : public ClockSource {
 public:
  int64_t Counter() override { return ns_.load(); }
  int64_t Frequency() override { return 1000000000; }
  uint32_t TimeGetTimeMs() override { return static_cast<uint32_t>(ns_.load() / 1000000); }
  void Sleep(uint32_t ms) override { Advance(ms); }
  void Spin() override { ns_.fetch_add(1000000 / 4); }
  void Advance(uint32_t ms) { ns_.fetch_add(static_cast<int64_t>(ms) * 1000000); }
  void Set(int64_t ns) { ns_.store(ns); }

 private:
  std::atomic<int64_t> ns_{1000000000};
};

// Milliseconds per tick of the pacing, read cyclically.
inline constexpr int kPacingTable[3] = {16, 16, 16};
// Position in the pacing table, kept from call to call (the loading thread paces too).
extern std::atomic<int32_t> g_pacingIndex;

// Ticks of 1/60 s for a frame whose work took `elapsedMs` (compared unsigned, so a clock that
// went backwards counts as a stall): 1 to 10, and 1 for 167 ms or more.
int32_t TicksForElapsed(int32_t elapsedMs);

// counter x 1000 / frequency without overflowing on long uptimes, truncated to 32 bits.
uint32_t CounterToMs(int64_t counter, int64_t frequency);

// GetElapsedMs and WaitFrame over a game state's clock fields (perfCounterPresent,
// perfFrequency, lastFrameStamp).
class FrameClock {
 public:
  FrameClock(GameState& game, ClockSource& source, std::function<bool()> hasRenderer)
      : game_(game), source_(&source), hasRenderer_(std::move(hasRenderer)) {}

  void SetSource(ClockSource& source) { source_ = &source; }
  ClockSource& source() { return *source_; }

  // Reads the counter's frequency into the game state (start-up).
  void Calibrate();
  // Milliseconds now: the counter when present, else the system time.
  uint32_t Now();
  // Stores now in `stamp` and returns now - the old stamp; 0 (stamp unchanged) without renderer.
  int32_t GetElapsedMs(uint32_t& stamp);
  // Waits until lastFrameStamp + the pacing of `ticks` ticks; nothing without renderer or when
  // the frame is already late.
  void WaitFrame(uint16_t ticks);

 private:
  GameState& game_;
  ClockSource* source_;
  std::function<bool()> hasRenderer_;
};
