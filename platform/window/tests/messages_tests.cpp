/*
 * Checks three behaviours headless: runs of mouse moves merging in the queue while other messages
 * keep their order, the held and pressed bits of the key latches, and the drawn cursors, where the
 * four arrows must be exact quarter turns of one another.
 */
#include <gtest/gtest.h>

#include "platform/window/cursors.h"
#include "platform/window/messages.h"

using namespace win;

namespace {
WindowMessage Move(int x, int y) {
  WindowMessage m;
  m.type = MessageType::MouseMove;
  m.x = x;
  m.y = y;
  return m;
}
WindowMessage Of(MessageType t) {
  WindowMessage m;
  m.type = t;
  return m;
}
}  // namespace

// Six posts leave four messages: each run of two moves becomes one move holding the later
// position.
TEST(MessageQueue, ConsecutiveMovesMergeOtherMessagesKeepTheirOrder) {
  MessageQueue q;
  q.Post(Move(1, 1));
  q.Post(Move(2, 2));
  q.Post(Of(MessageType::LButtonDown));
  q.Post(Move(3, 3));
  q.Post(Move(4, 5));
  q.Post(Of(MessageType::LButtonUp));
  ASSERT_EQ(q.size(), 4u);
  WindowMessage m;
  ASSERT_TRUE(q.Take(m));
  EXPECT_EQ(m.type, MessageType::MouseMove);
  EXPECT_EQ(m.x, 2);  // the latest position of the run
  ASSERT_TRUE(q.Take(m));
  EXPECT_EQ(m.type, MessageType::LButtonDown);
  ASSERT_TRUE(q.Take(m));
  EXPECT_EQ(m.y, 5);
  ASSERT_TRUE(q.Take(m));
  EXPECT_EQ(m.type, MessageType::LButtonUp);
  EXPECT_FALSE(q.Take(m));
}

TEST(InputLatches, HeldAndPressedSinceTheLastQuery) {
  InputLatches k;
  EXPECT_EQ(k.AsyncKeyState(VK_ESCAPE), 0);
  k.Press(VK_ESCAPE);
  k.Release(VK_ESCAPE);
  // The press mark outlives the release, and the query clears it, so the second query gives 0.
  EXPECT_EQ(k.AsyncKeyState(VK_ESCAPE), 1);  // a quick tap is still seen once
  EXPECT_EQ(k.AsyncKeyState(VK_ESCAPE), 0);
  k.Press(VK_LBUTTON);
  // Held gives 0x8000 and the fresh press adds 1; the cast to unsigned compares the bit pattern.
  EXPECT_EQ(static_cast<uint16_t>(k.AsyncKeyState(VK_LBUTTON)), 0x8001u);
  EXPECT_EQ(static_cast<uint16_t>(k.AsyncKeyState(VK_LBUTTON)), 0x8000u);
  k.ReleaseAll();
  EXPECT_FALSE(k.Held(VK_LBUTTON));
  // Keys outside 1 to 255 read as 0 and change nothing.
  EXPECT_EQ(k.AsyncKeyState(-3), 0);
  EXPECT_EQ(k.AsyncKeyState(999), 0);
}

TEST(CursorImages, EveryIdDrawsAndArrowsAreTurnsOfOneAnother) {
  CursorImage up, right, left, down, move, icon, none;
  ASSERT_TRUE(MakeCursorImage(kCursorArrowUp, up));
  ASSERT_TRUE(MakeCursorImage(kCursorArrowRight, right));
  ASSERT_TRUE(MakeCursorImage(kCursorArrowLeft, left));
  ASSERT_TRUE(MakeCursorImage(kCursorArrowDown, down));
  ASSERT_TRUE(MakeCursorImage(kCursorMove, move));
  ASSERT_TRUE(MakeCursorImage(kIconGame, icon));
  // 324 falls between the arrow ids but names no picture, so it must be refused.
  EXPECT_FALSE(MakeCursorImage(324, none));
  auto px = [](const CursorImage& c, int x, int y) { return c.pixels[static_cast<size_t>(y) * 32 + x]; };
  int opaque = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // right(x, y) is up turned a quarter clockwise: up(y, 31 - x)
      EXPECT_EQ(px(right, x, y), px(up, y, 31 - x));
      // A half turn maps (x, y) to (31 - x, 31 - y), the result of the rasteriser's turn applied
      // twice.
      EXPECT_EQ(px(down, x, y), px(up, 31 - x, 31 - y));
      EXPECT_EQ(px(left, x, y), px(up, 31 - y, x));
      if ((px(move, x, y) >> 24) != 0) ++opaque;
    }
  EXPECT_GT(opaque, 100);
  // The hot spot is on the arrow's tip, inside the picture.
  EXPECT_NE(px(up, up.hotX, up.hotY + 1) >> 24, 0u);
  // The right arrow's tip is at x 29, so the pixel just left of it lies inside the head.
  EXPECT_NE(px(right, right.hotX - 1, right.hotY) >> 24, 0u);
}
