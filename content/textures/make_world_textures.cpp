// make_world_textures NAME OUTPUT: writes one world texture.
#include <cstdio>
#include <string>

#include "archive/file_io.h"
#include "content/textures/world_textures.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_world_textures NAME OUTPUT\n");
    return 2;
  }
  // An empty result is reported as an unknown name with exit code 1; a wrong argument count exits
  // with 2.
  const std::vector<uint8_t> file = MakeWorldTexture(argv[1]);
  if (file.empty()) {
    std::fprintf(stderr, "make_world_textures: no texture named %s\n", argv[1]);
    return 1;
  }
  // A failed atomic write also exits with 1.
  if (!WriteFileAtomic(argv[2], file.data(), file.size(), "world_texture")) {
    std::fprintf(stderr, "make_world_textures: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
