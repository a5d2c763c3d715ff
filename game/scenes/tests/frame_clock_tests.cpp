// The frame clock, the window's placement and cursor, and the star field's motion.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/scenes/frame_clock.h"
#include "game/scenes/star_field.h"
#include "game/scenes/tests/fake_scene_host.h"
#include "game/scenes/window_geometry.h"
#include "platform/sys/crand.h"

namespace {

TEST(FrameClock, TicksPerFrameTable) {
  const struct {
    int32_t elapsed, ticks;
  } cases[] = {{0, 1},   {17, 1},  {18, 2},  {33, 2},  {34, 3},  {50, 3},  {51, 4},   {100, 6},
               {101, 7}, {150, 9}, {151, 10}, {166, 10}, {167, 1}, {5000, 1}, {-1, 1}, {INT32_MIN, 1}};
  for (const auto& c : cases) EXPECT_EQ(TicksForElapsed(c.elapsed), c.ticks) << c.elapsed << " ms";
}

TEST(FrameClock, CounterToMillisecondsDoesNotOverflowOnLongUptimes) {
  const int64_t ns = 1000000000;
  EXPECT_EQ(CounterToMs(1500 * 1000000LL, ns), 1500u);
  // 200 days of a nanosecond counter: counter x 1000 alone would overflow 64 bits.
  const int64_t twoHundredDays = 200LL * 86400 * ns + 123456789;
  const uint64_t expected = 200ULL * 86400 * 1000 + 123;
  EXPECT_EQ(CounterToMs(twoHundredDays, ns), static_cast<uint32_t>(expected));
  // Elapsed time across the 32-bit wrap of the millisecond stamp is still right.
  FakeSceneHost h;
  h.source.ns = (static_cast<int64_t>(UINT32_MAX) - 5) * 1000000;
  uint32_t stamp = 0;
  h.clock.GetElapsedMs(stamp);
  h.source.ns += 20 * 1000000;
  EXPECT_EQ(h.clock.GetElapsedMs(stamp), 20);
}

TEST(FrameClock, WaitFramePacesFromTheFrameStampAndNeverWaitsWhenLate) {
  FakeSceneHost h;
  h.game->lastFrameStamp = h.clock.Now();
  h.clock.WaitFrame(1);
  EXPECT_EQ(h.source.sleeps, 1);  // 16 ms left: one 5-ms sleep, then the spin
  EXPECT_EQ(h.clock.Now() - h.game->lastFrameStamp, 16u);

  // Three ticks: 48 ms.
  h.game->lastFrameStamp = h.clock.Now();
  h.clock.WaitFrame(3);
  EXPECT_EQ(h.clock.Now() - h.game->lastFrameStamp, 48u);

  // Already late: neither sleeps nor spins.
  const int sleeps = h.source.sleeps, spins = h.source.spins;
  h.game->lastFrameStamp = h.clock.Now() - 40;
  h.clock.WaitFrame(1);
  EXPECT_EQ(h.source.sleeps, sleeps);
  EXPECT_EQ(h.source.spins, spins);

  // Without a renderer the clock stands still.
  h.alive = false;
  uint32_t stamp = 7;
  EXPECT_EQ(h.clock.GetElapsedMs(stamp), 0);
  EXPECT_EQ(stamp, 7u);
}

TEST(WindowGeometry, DirectionCursorAndPointerScale) {
  // Around the centre (800, 450) of a 1600 x 900 back buffer.
  EXPECT_EQ(DirectionCursorFor(1000, 450, 1600, 900), kCursorRight);
  EXPECT_EQ(DirectionCursorFor(800, 100, 1600, 900), kCursorUp);
  EXPECT_EQ(DirectionCursorFor(600, 450, 1600, 900), kCursorLeft);
  EXPECT_EQ(DirectionCursorFor(800, 800, 1600, 900), kCursorDown);
  EXPECT_EQ(DirectionCursorFor(900, 350, 1600, 900), kCursorUp);     // exactly 45 degrees
  EXPECT_EQ(DirectionCursorFor(900, 550, 1600, 900), kCursorRight);  // exactly -45 degrees

  int x = 507, y = 367;
  MouseToBackBuffer(x, y, 1600, 900, 1014, 735);
  EXPECT_EQ(x, 800);
  EXPECT_EQ(y, 449);
}

TEST(StarField, MotionWrapAndSizes) {
  static StarField f;
  CSrand(1);
  InitStarField(f, 40000, 1600, 900);
  for (int i = 0; i < 40000; ++i) {
    ASSERT_GE(f.size[i], 1);
    ASSERT_LE(f.size[i], 10);
    ASSERT_LT(f.x[i], 1600);
    ASSERT_LT(f.y[i], 900);
  }
  // A 40-ms frame runs 3 ticks: a size-10 star moves 15 pixels each way.
  f.x[0] = 100, f.y[0] = 100, f.size[0] = 10;
  StepStar(f, 0, TicksForElapsed(40), 1600, 900);
  EXPECT_EQ(f.x[0], 115);
  EXPECT_EQ(f.y[0], 115);
  // Exactly on the right edge is not wrapped; beyond it re-enters at the top or the left.
  f.x[1] = 1600, f.y[1] = 10, f.size[1] = 1;
  StepStar(f, 1, 1, 1600, 900);
  EXPECT_EQ(f.x[1], 1600);
  f.x[2] = 1599, f.y[2] = 10, f.size[2] = 4;
  StepStar(f, 2, 1, 1600, 900);
  EXPECT_TRUE(f.x[2] == -50 || f.y[2] == -50);
  // Size 1 never moves.
  f.x[4] = 20, f.y[4] = 30, f.size[4] = 1;
  for (int i = 0; i < 100; ++i) StepStar(f, 4, 10, 1600, 900);
  EXPECT_EQ(f.x[4], 20);
  EXPECT_EQ(f.y[4], 30);
  // The first layout is the same on every run (the generator's first seed).
  static StarField again;
  CSrand(1);
  InitStarField(again, 10, 1600, 900);
  CSrand(1);
  InitStarField(f, 10, 1600, 900);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(f.x[i], again.x[i]);
}

}  // namespace
