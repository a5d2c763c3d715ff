/*
 * Scatters the shared stars over the back buffer with random sizes, then moves one star at a time
 * diagonally, bringing it back in from the top or left once it passes the right or bottom edge.
 */
#include "game/scenes/star_field.h"

#include <algorithm>

#include "platform/sys/crand.h"

StarField g_starField;

namespace {
// Keeps the modulo by W and H defined when a size is zero or negative.
int32_t Positive(int32_t v) { return std::max<int32_t>(v, 1); }
}  // namespace

int32_t UsedStars(int32_t starCount) { return std::clamp<int32_t>(starCount, 0, kMaxStars); }

void InitStarField(StarField& field, int32_t starCount, int32_t W, int32_t H) {
  W = Positive(W);
  H = Positive(H);
  const int32_t n = UsedStars(starCount);
  for (int32_t i = 0; i < n; ++i) {
    field.x[i] = CRand() % W;
    field.y[i] = CRand() % H;
    field.size[i] = CRand() % 10 + 1;
  }
}

void StepStar(StarField& field, int32_t i, int32_t ticks, int32_t W, int32_t H) {
  W = Positive(W);
  H = Positive(H);
  // Halving truncates: size 1 never moves, and size 10 at 3 ticks moves 15.
  const int32_t d = (field.size[i] / 2) * ticks;
  field.x[i] += d;
  field.y[i] += d;
  if (field.x[i] > W || field.y[i] > H) {
    if (CRand() % 2 == 1) {
      field.x[i] = -50;
      field.y[i] = CRand() % H - 48;
    } else {
      field.x[i] = CRand() % W - 48;
      field.y[i] = -50;
    }
  }
}
