#pragma once
// What the game state keeps of the high-resolution music stream, shared with the sound module.
#include <cstdint>

// The high-resolution music stream (all zero after a failed open).
struct FlacStreamInfo {
  int32_t sampleRate;
  int32_t channels;
  int32_t bitsPerSample;
  int64_t lengthMs;
  int32_t valid;  // 1 after a successful open
};

class FlacReader;  // the sound module's high-resolution music reader
