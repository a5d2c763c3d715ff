// Writes the fourteen sound effects as 16-bit stereo WAV files: marv3_sfxgen OUTDIR
#include <cstdio>
#include <string>

#include "archive/file_io.h"
#include "content/sounds/effects.h"
#include "content/synth/wav.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: marv3_sfxgen OUTDIR\n", stderr);
    // Exit code 2 marks wrong usage; 1 marks a failed write.
    return 2;
  }
  std::string dir = argv[1];
  // A slash is appended so that file names join onto the folder; an empty OUTDIR leaves bare
  // names, which are written to the current folder.
  if (!dir.empty() && dir.back() != '/') dir += '/';
  for (int slot = 1; slot <= sfx::kEffectCount; ++slot) {
    sfx::Effect e = sfx::MakeEffect(slot);
    std::vector<uint8_t> wav = synth::EncodeWav16(e.left, e.right, sfx::kEffectRate);
    std::string path = dir + sfx::EffectFileName(slot);
    // Stops at the first failed write, leaving the files already written in place.
    if (!WriteFileAtomic(path, wav.data(), wav.size(), "sfxgen")) {
      std::fprintf(stderr, "marv3_sfxgen: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
