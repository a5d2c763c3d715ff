#include "platform/sys/cpu_check.h"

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
  if (avx) asm volatile("vzeroupper");
#endif
}
