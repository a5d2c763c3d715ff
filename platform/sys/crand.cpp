/*
 * Keeps one 32-bit state per thread, advanced by a linear congruential step on each CRand.
 */
#include "platform/sys/crand.h"

namespace {
thread_local unsigned t_state = 1;
}

void CSrand(unsigned seed) { t_state = seed; }

int CRand() {
  t_state = t_state * 214013u + 2531011u;
  // Bits 16 to 30 of the new state, so every result lies in 0..32767.
  return static_cast<int>((t_state >> 16) & 0x7fff);
}
