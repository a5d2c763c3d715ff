// The upper-register clear inlined into code that keeps 256-bit values in registers across it, as
// link-time optimisation or a build for AVX inlines it: this file is compiled for AVX and holds the
// clear's own source, and `flatten` inlines it.
#include <gtest/gtest.h>
#include <immintrin.h>

#include "platform/sys/cpu_check.cpp"

namespace {

__attribute__((noinline, flatten)) void DoubledAcrossTheClear(const float* in, float* out) {
  const __m256 v = _mm256_loadu_ps(in);
  ClearUpperVectorRegisters();
  _mm256_storeu_ps(out, _mm256_add_ps(v, v));
}

}  // namespace

TEST(UpperVectorRegisters, TheClearKeepsTheCallersLiveValues) {
  if (!CpuHasAvx()) GTEST_SKIP() << "no AVX";
  const float in[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  for (int round = 0; round < 2; ++round) {  // the first call also makes the check
    float out[8] = {};
    DoubledAcrossTheClear(in, out);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i], 2 * in[i]) << "lane " << i << ", call " << round;
  }
}
