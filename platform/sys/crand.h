#pragma once
// The C library's rand() as the game's effects expect it: a linear congruential generator with
// RAND_MAX 32767 and one state per thread (seed 1 until CSrand).
inline constexpr int CRAND_MAX = 32767;

void CSrand(unsigned seed);
int CRand();
