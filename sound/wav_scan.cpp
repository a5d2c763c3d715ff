/*
 * Finds the first "data" tag in the head bytes and reads the next 4 bytes as a little-endian size,
 * capped to what the file holds past the sample start.
 */
#include "sound/wav_scan.h"

#include <algorithm>
#include <cstring>

WavData ScanWavData(const uint8_t* head, size_t headSize, uint64_t fileSize) {
  WavData result;
  headSize = std::min(headSize, kWavScanBytes);
  for (size_t i = 0; i + 8 <= headSize; ++i) {
    if (std::memcmp(head + i, "data", 4) != 0) continue;
    const uint8_t* p = head + i + 4;
    const uint32_t declared = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    result.found = true;
    result.offset = static_cast<uint32_t>(i + 8);
    // A file ending before the offset gives size 0 with found still true.
    const uint64_t available = fileSize > result.offset ? fileSize - result.offset : 0;
    result.size = static_cast<uint32_t>(std::min<uint64_t>(declared, available));
    break;
  }
  return result;
}
