// Writes one of the water worlds' textures.
// usage: make_water_textures NAME OUT
#include <cstdio>
#include <string>

#include "archive/file_io.h"
#include "content/textures/water/water_textures.h"

// Exits 2 on a wrong argument count, 1 on an unknown name or a failed write, and 0 once the file
// is written.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_water_textures NAME OUT\n");
    return 2;
  }
  const std::vector<uint8_t> bytes = PaintWaterTexture(argv[1]);
  // PaintWaterTexture returns no bytes for a name it does not list, so an empty result means an
  // unknown name.
  if (bytes.empty()) {
    std::fprintf(stderr, "make_water_textures: unknown texture %s\n", argv[1]);
    return 1;
  }
  // A false return is reported as a write failure and nothing more is tried.
  if (!WriteFileAtomic(argv[2], bytes.data(), bytes.size(), "water_textures")) {
    std::fprintf(stderr, "make_water_textures: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
