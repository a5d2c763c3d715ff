// make_textures NAME OUT: paints the world texture NAME into the DDS file OUT.
#include <cstdio>

#include "content/textures/texture_painters.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_textures NAME OUT\n");
    return 2;
  }
  const RgbaTexture t = PaintTexture(argv[1]);
  if (t.images.empty()) {
    std::fprintf(stderr, "make_textures: no texture named %s\n", argv[1]);
    return 1;
  }
  if (!WriteDdsFile(argv[2], t)) {
    std::fprintf(stderr, "make_textures: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
