#include "platform/sys/cpu_check.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace {
// The intrinsic, not an asm statement: the compiler then knows the upper halves are gone wherever
// it inlines the clear (link-time optimisation, a build for AVX) and keeps no value there across it.
__attribute__((target("avx"))) void ZeroUpperHalves() { _mm256_zeroupper(); }
}  // namespace
#endif

bool CpuHasAvx() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx");
#else
  return true;  // only x86 builds use AVX code paths
#endif
}

void ClearUpperVectorRegisters() {
#if defined(__x86_64__) || defined(__i386__)
  static const bool avx = CpuHasAvx();
  if (avx) ZeroUpperHalves();
#endif
}
