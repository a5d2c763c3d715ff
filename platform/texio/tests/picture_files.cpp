#include "platform/texio/tests/picture_files.h"

#include <stb_image_write.h>

namespace {
void Append(void* ctx, void* data, int size) {
  auto* v = static_cast<std::vector<uint8_t>*>(ctx);
  v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}
}  // namespace

std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgba) {
  std::vector<uint8_t> out;
  stbi_write_png_to_func(Append, &out, width, height, 4, rgba.data(), width * 4);
  return out;
}

std::vector<uint8_t> EncodeHdr(int width, int height, const std::vector<float>& rgb) {
  std::vector<uint8_t> out;
  stbi_write_hdr_to_func(Append, &out, width, height, 3, rgb.data());
  return out;
}
