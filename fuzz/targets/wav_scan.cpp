// The sound effects' WAV scan, on a file of the input's size and on a longer one.
#include "fuzz/fuzz_support.h"
#include "sound/wav_scan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (uint64_t fileSize : {uint64_t{size}, uint64_t{size} + 100000}) {
    const WavData wav = ScanWavData(data, size, fileSize);
    if (wav.found) FuzzCheck(uint64_t{wav.offset} + wav.size <= fileSize, "the samples run past the file");
  }
  return 0;
}
