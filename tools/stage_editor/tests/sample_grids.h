#pragma once
// Stages that show what the editor's grid draws, for its pictures and its benchmark.
#include "formats/stage_file.h"

// Every floor code (0 to 19) in turn, walls, baggage (the arrow kinds turned in play too),
// ground and blocks over parts of them, a start cell.
inline void FillEveryCode(StageImage& s) {
  s = StageImage{};
  for (int r = 0; r < kGridSize; ++r)
    for (int c = 0; c < kGridSize; ++c) {
      s.floor[r][c] = static_cast<int8_t>((r * 7 + c) % 20);
      if (r % 5 == 1) s.wall[r][c] = static_cast<int8_t>(c % 4);
      if (r % 5 == 3) s.baggage[r][c] = static_cast<int8_t>(c % 6);
      if (r % 7 == 2) s.ground[r][c] = static_cast<int8_t>(c % 3);
      if (c % 9 == 4) s.block1[r][c] = 1;
      if (c % 11 == 5) s.block2[r][c] = 1;
      if (r % 13 == 6) s.block3[r][c] = static_cast<int8_t>(c % 2);
    }
  s.startColumn = 17;
  s.startRow = 23;
}

// A grid full of circles: goal spots and springs, every cell.
inline void FillCircles(StageImage& s) {
  s = StageImage{};
  for (int r = 0; r < kGridSize; ++r)
    for (int c = 0; c < kGridSize; ++c) s.floor[r][c] = (r + c) % 2 == 0 ? FLOOR_GOAL : FLOOR_SPRING;
  s.startColumn = 30;
  s.startRow = 30;
}
