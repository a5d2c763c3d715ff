/*
 * Encodes test pictures in memory. PNG and Radiance go through stb_image_write's callback writers,
 * whose Append adds each chunk to a byte vector. JPEG goes through libjpeg's memory destination,
 * with options for gray input, progressive scans, arithmetic coding, and one scan per component
 * and coefficient.
 */
#include "platform/texio/tests/picture_files.h"

#include <stb_image_write.h>

// clang-format off
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
// clang-format on

namespace {
void Append(void* ctx, void* data, int size) {
  auto* v = static_cast<std::vector<uint8_t>*>(ctx);
  v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}
}  // namespace

std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgba) {
  std::vector<uint8_t> out;
  // The row stride is width * 4, so rgba must hold width * height * 4 bytes.
  stbi_write_png_to_func(Append, &out, width, height, 4, rgba.data(), width * 4);
  return out;
}

std::vector<uint8_t> EncodeHdr(int width, int height, const std::vector<float>& rgb) {
  std::vector<uint8_t> out;
  stbi_write_hdr_to_func(Append, &out, width, height, 3, rgb.data());
  return out;
}

std::vector<uint8_t> EncodeJpeg(int width, int height, const std::vector<uint8_t>& samples, JpegOptions o) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);  // a failure exits: test input is always valid
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = static_cast<JDIMENSION>(width);
  c.image_height = static_cast<JDIMENSION>(height);
  c.input_components = o.gray ? 1 : 3;
  c.in_color_space = o.gray ? JCS_GRAYSCALE : JCS_RGB;
  // jpeg_set_defaults resets the compression parameters, so quality, arithmetic coding and scans
  // are set after it.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  c.arith_code = o.arithmetic ? TRUE : FALSE;
  std::vector<jpeg_scan_info> scans;
  if (o.scanPerCoefficient) {
    for (int comp = 0; comp < c.num_components; ++comp)
      for (int k = 0; k < 64; ++k) scans.push_back({1, {comp, 0, 0, 0}, k, k, 0, 0});
    c.scan_info = scans.data();
    c.num_scans = static_cast<int>(scans.size());
  } else if (o.progressive) {
    jpeg_simple_progression(&c);
  }
  jpeg_start_compress(&c, TRUE);
  const int rowBytes = width * c.input_components;
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(samples.data()) + size_t{c.next_scanline} * rowBytes;
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  // libjpeg's memory destination allocates buffer with malloc, hence free after the copy.
  std::vector<uint8_t> out(buffer, buffer + size);
  std::free(buffer);
  return out;
}
