// make_crystal_underwater_textures NAME OUT: paints the world texture NAME and writes it to OUT.
#include <cstdio>
#include <string>

#include "content/textures/crystal_underwater_textures.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: make_crystal_underwater_textures NAME OUT\n", stderr);
    return 2;
  }
  const RgbaTexture t = PaintCrystalUnderwaterTexture(argv[1]);
  if (t.images.empty()) {
    std::fprintf(stderr, "make_crystal_underwater_textures: unknown texture %s\n", argv[1]);
    return 1;
  }
  if (!WriteDdsFile(argv[2], t)) {
    std::fprintf(stderr, "make_crystal_underwater_textures: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
