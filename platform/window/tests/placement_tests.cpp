#include <gtest/gtest.h>

#include "platform/window/placement.h"

namespace {

TEST(WindowPlacement, TheClientHasTheChosenSizeWithOrWithoutAFrame) {
  const win::WindowFrame none;
  const win::WindowFrame framed{3, 26, 3};  // FX 3, FY 29
  struct Case {
    int W, H, SW, SH;
    win::WindowFrame frame;
    int x, y;  // the frame's corner
  } cases[] = {
      {1920, 1080, 1920, 1080, none, 0, 0},       // the screen's size: top left, exactly the screen
      {1600, 900, 1920, 1080, none, 160, 90},     // centred
      {1601, 901, 1920, 1081, none, 160, 90},     // divisions round toward zero
      {1920, 1080, 1920, 1080, framed, 0, 0},
      {1600, 900, 1920, 1080, framed, 166, 61},   // shifted right by 2 FX, up by FY
      {2560, 1440, 1920, 1080, none, 0, 0},       // larger than the screen: the caption stays on it
      {1600, 900, 0, 0, framed, 0, 0},            // unknown screen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.W << "x" << c.H << " on " << c.SW << "x" << c.SH << " frame " << c.frame.side);
    const win::WindowPlacement p = win::PlaceWindow(c.W, c.H, c.SW, c.SH, c.frame);
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
    EXPECT_EQ(p.clientWidth, c.W);
    EXPECT_EQ(p.clientHeight, c.H);
    EXPECT_EQ(p.clientX, p.x + c.frame.side);
    EXPECT_EQ(p.clientY, p.y + c.frame.top);
    EXPECT_EQ(p.outerWidth, c.W + 2 * c.frame.side);
    EXPECT_EQ(p.outerHeight, c.H + c.frame.top + c.frame.bottom);
  }
}

}  // namespace
