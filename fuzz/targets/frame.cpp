// One packed frame, as records and archive entries hold them.
#include "archive/zstd_tls.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int64_t n = UnpackFrame(data, size);
  if (n >= 0) FuzzCheck(static_cast<uint64_t>(n) <= FrameCapacity(data, size), "more bytes than the frame holds");
  TrimScratchBuffers();
  return 0;
}
