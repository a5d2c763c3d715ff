#pragma once
// Finding the sample data of a sound-effect WAV: the first "data" tag in the first 3,000 bytes.
#include <cstddef>
#include <cstdint>

inline constexpr size_t kWavScanBytes = 3000;

// Largest sound-effect file taken (8 MiB, about 47 s of 44,100 Hz 16-bit stereo). The longest
// effect the game ships is about 0.9 MB (5 s); a larger one is refused as damaged, unpacked or not.
inline constexpr uint64_t kMaxEffectBytes = uint64_t{8} << 20;

struct WavData {
  bool found = false;
  uint32_t offset = 0;  // first sample byte: 8 bytes after the tag
  uint32_t size = 0;    // the declared size, capped by what the file holds after `offset`
};

// `head`: the first min(3,000, file size) bytes of the file; only a tag whose size field lies
// inside them counts. `fileSize`: the whole file's size.
WavData ScanWavData(const uint8_t* head, size_t headSize, uint64_t fileSize);
