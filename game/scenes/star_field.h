#pragma once
// The field of drifting stars under every screen but stage play. One field for the whole run:
// every scene continues the motion of the same stars.
#include <cstdint>

inline constexpr int kMaxStars = 40000;

struct StarField {
  int32_t x[kMaxStars];     // left edge in back-buffer pixels
  int32_t y[kMaxStars];     // top edge
  int32_t size[kMaxStars];  // size class 1 to 10
};

// The process's star field (zero at start).
extern StarField g_starField;

// Stars in use for a count (0 to kMaxStars).
int32_t UsedStars(int32_t starCount);

// Places the stars on a W x H back buffer, three draws of the calling thread's rand() per star.
void InitStarField(StarField& field, int32_t starCount, int32_t W, int32_t H);

// Moves star i by `ticks` (larger stars faster, toward the bottom right); a star beyond the
// right or bottom edge re-enters from the top or the left, drawn from the calling thread's rand().
void StepStar(StarField& field, int32_t i, int32_t ticks, int32_t W, int32_t H);
