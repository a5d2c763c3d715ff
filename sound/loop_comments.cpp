/*
 * Reads a track's loop start and length from its comment strings and checks a loop against a
 * stream's length in frames.
 */
#include "sound/loop_comments.h"

#include <climits>
#include <cstdlib>
#include <cstring>

int32_t ParseLoopNumber(const std::string& text) {
  const long long v = std::strtoll(text.c_str(), nullptr, 10);
  // strtoll already saturates at the long long range; these clamp further to int32, so
  // "5000000000" gives INT32_MAX.
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

LoopPoints LoopFromComments(const std::vector<std::string>& comments) {
  LoopPoints loop;
  if (comments.size() < 2) return loop;
  const size_t startLen = std::strlen(kLoopStartTag), lengthLen = std::strlen(kLoopLengthTag);
  for (const std::string& c : comments) {
    // compare(0, n, tag) is a prefix test: a shorter comment compares unequal instead of throwing.
    if (c.compare(0, startLen, kLoopStartTag) == 0) loop.start = ParseLoopNumber(c.substr(startLen));
    if (c.compare(0, lengthLen, kLoopLengthTag) == 0) loop.length = ParseLoopNumber(c.substr(lengthLen));
  }
  return loop;
}

bool IsValidLoop(int64_t start, int64_t length, int64_t total) {
  return start >= 0 && length > 0 && start + length <= total;
}
