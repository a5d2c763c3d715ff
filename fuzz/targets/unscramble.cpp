// Unscrambling music bytes at any file offset, in one piece or in two, and the loop trailer.
#include <algorithm>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "sound/scramble.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 9) return 0;
  uint64_t offset = 0;
  std::memcpy(&offset, data, 8);
  offset &= ~(uint64_t{1} << 63);  // a file offset
  const size_t split = data[8] % (size - 8);
  std::vector<uint8_t> whole(data + 9, data + size), pieces = whole;
  ScrambleMusicBytes(kVorbisMusicKey, offset, whole.data(), whole.size());
  ScrambleMusicBytes(kVorbisMusicKey, offset, pieces.data(), split);
  ScrambleMusicBytes(kVorbisMusicKey, offset + split, pieces.data() + split, pieces.size() - split);
  FuzzCheck(whole == pieces, "unscrambling in pieces differs");
  ScrambleMusicBytes(kVorbisMusicKey, offset, whole.data(), whole.size());
  FuzzCheck(std::equal(whole.begin(), whole.end(), data + 9), "unscrambling twice does not give the bytes back");
  (void)ReadFlacLoopTrailer(data + size - kFlacLoopTrailerSize);
  return 0;
}
