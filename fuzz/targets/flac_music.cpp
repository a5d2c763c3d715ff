// A high-resolution music file (scrambled FLAC with its loop trailer), opened and played a little.
#include <vector>

#include "fuzz/fuzz_support.h"
#include "sound/flac_music.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = FuzzScratchFolder() + "BGM0000.Marv3H";
  WriteFuzzFile(path, data, size);
  OpenFlacBgm(path);
  static std::vector<uint8_t> pcm(65536);
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < 4; ++i) FillPcmFlac(pcm.data(), pcm.size());
    RewindFlac();
  }
  DeleteFlacReader();
  return 0;
}
