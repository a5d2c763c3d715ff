// A music file (scrambled Ogg Vorbis with loop comments), opened and played a little.
#include <vector>

#include "fuzz/fuzz_support.h"
#include "sound/vorbis_music.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = FuzzScratchFolder() + "BGM0000.Marv3";
  WriteFuzzFile(path, data, size);
  if (OpenOggBgm(path) == 1) {
    static std::vector<uint8_t> pcm(65536);
    for (int pass = 0; pass < 2; ++pass) {
      for (int i = 0; i < 4; ++i) FillPcmVorbis(pcm.data(), pcm.size());
      RewindVorbis();
    }
  }
  ClearVorbisStream();
  return 0;
}
