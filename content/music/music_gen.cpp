// Renders one music track into its game file.
//   marv3_musicgen NUMBER OUT           scrambled Ogg Vorbis, 44.1 kHz ("BGM%04d.Marv3")
//   marv3_musicgen --hires NUMBER OUT   scrambled 24-bit FLAC, 96 kHz, loop trailer ("...H")
//   marv3_musicgen --wav NUMBER OUT     plain 16-bit WAV at 44.1 kHz, for listening checks
#include <cstdio>
#include <string>

#include "archive/file_io.h"
#include "content/music/music_files.h"
#include "content/music/tracks.h"
#include "content/synth/wav.h"

int main(int argc, char** argv) {
  std::string mode = argc == 4 ? argv[1] : "";
  if (argc < 3 || argc > 4 || (argc == 4 && mode != "--wav" && mode != "--hires")) {
    std::fputs("usage: marv3_musicgen [--wav | --hires] NUMBER OUT\n", stderr);
    return 2;
  }
  std::string numberText = argv[argc - 2], out = argv[argc - 1];
  int number = -1;
  if (numberText.size() <= 2 && numberText.find_first_not_of("0123456789") == std::string::npos) number = std::stoi(numberText);
  if (number < 0 || number >= kMusicCount) {
    std::fprintf(stderr, "marv3_musicgen: no track %s (0 to %d)\n", numberText.c_str(), kMusicCount - 1);
    return 2;
  }
  try {
    synth::SongDef song = music::Track(number);
    bool hires = mode == "--hires";
    synth::RenderedSong r = synth::RenderSong(song, hires ? music::kHiResRate : music::kNormalRate);
    std::vector<uint8_t> bytes = mode == "--wav" ? synth::EncodeWav16(r.left, r.right, music::kNormalRate)
                                 : hires         ? music::MakeHiResTrack(r)
                                                 : music::MakeNormalTrack(r, number);
    if (!WriteFileAtomic(out, bytes.data(), bytes.size(), "musicgen")) {
      std::fprintf(stderr, "marv3_musicgen: cannot write %s\n", out.c_str());
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "marv3_musicgen: track %d: %s\n", number, e.what());
    return 1;
  }
  return 0;
}
