/*
 * Checks that CSrand(1) gives a fixed CRand sequence, that a new thread starts from seed 1, and
 * that values stay within 0..CRAND_MAX.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/sys/crand.h"

TEST(CRand, ClassicSequenceAndPerThreadState) {
  CSrand(1);
  EXPECT_EQ(CRand(), 41);
  EXPECT_EQ(CRand(), 18467);
  EXPECT_EQ(CRand(), 6334);
  int other = -1;
  std::thread([&] { other = CRand(); }).join();  // a new thread starts from seed 1
  EXPECT_EQ(other, 41);
  CSrand(7);
  for (int i = 0; i < 1000; ++i) {
    int v = CRand();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, CRAND_MAX);
  }
}
