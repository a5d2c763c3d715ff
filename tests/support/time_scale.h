#pragma once
// How many times longer a test may take in this build than in the plain one: the sanitizer
// builds run several times slower (the build sets MARV3_TEST_TIME_SCALE for them). Every bound
// that guards a test against a hang scales with it, as ctest's bound on each test does.
#ifndef MARV3_TEST_TIME_SCALE
#define MARV3_TEST_TIME_SCALE 1
#endif
inline constexpr int kTestTimeScale = MARV3_TEST_TIME_SCALE;
