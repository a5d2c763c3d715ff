/*
 * Builds one-bit-per-cell grid masks from byte layers, cell i landing in bit i%64 of word i/64,
 * and keeps a cached mask of the cells off the border.
 */
#include "game/puzzle/puzzle_internal.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace puzzle {

GridMask CellsInRange(const int8_t* layer, int8_t lo, int8_t hi) {
  GridMask m;
#ifdef __SSE2__
  static_assert(kGridCells % 16 == 0);
  const __m128i low = _mm_set1_epi8(lo);
  const __m128i span = _mm_set1_epi8(static_cast<int8_t>(static_cast<uint8_t>(hi - lo)));
  // 16 bits for the 16 cells at `at`: x - lo taken unsigned is at most hi - lo exactly inside the range.
  auto bits = [&](int at) {
    // With lo 3 and hi 5 the span is 2: a cell of 4 gives 1 and is kept, while a cell of 2 wraps
    // to 255 and is dropped.
    const __m128i d = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(layer + at)), low);
    return static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(d, span), d))));
  };
  int i = 0;
  for (; i + 1 < GridMask::kWords; ++i)
    m.w[i] = bits(64 * i) | bits(64 * i + 16) << 16 | bits(64 * i + 32) << 32 | bits(64 * i + 48) << 48;
  // The last word may hold fewer than 64 cells, so it is cleared first and its unused high bits
  // stay zero.
  m.w[i] = 0;
  for (int at = 64 * i; at < kGridCells; at += 16) m.w[i] |= bits(at) << (at - 64 * i);
#else
  m = GridMask{};
  for (int i = 0; i < kGridCells; ++i)
    if (layer[i] >= lo && layer[i] <= hi) m.w[i / 64] |= uint64_t{1} << (i % 64);
#endif
  return m;
}

const GridMask& InnerCells() {
  // Built once, on the first call; the first and last rows and columns stay clear.
  static const GridMask inner = [] {
    GridMask m{};
    for (int r = 1; r < kGridSize - 1; ++r)
      for (int c = 1; c < kGridSize - 1; ++c)
        m.w[(r * kGridSize + c) / 64] |= uint64_t{1} << ((r * kGridSize + c) % 64);
    return m;
  }();
  return inner;
}

}  // namespace puzzle
