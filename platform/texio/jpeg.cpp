/*
 * Decodes JPEG through libjpeg-turbo, where every library error and warning becomes a longjmp back
 * into DecodeJpeg, which then destroys the decompressor and returns the message. The library's
 * error pointer is cast back to ErrorManager to reach the jump buffer and message. A progress hook
 * caps the number of scans, and RefusedHeader checks the header's claims after jpeg_read_header,
 * before jpeg_start_decompress and the output allocation.
 */
#include "platform/texio/jpeg.h"

// clang-format off
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <algorithm>

namespace {

// pub must stay the first member: OnError and Stop cast cinfo->err to this struct.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void Stop(j_common_ptr cinfo, const char* why) {
  auto* e = reinterpret_cast<ErrorManager*>(cinfo->err);
  std::snprintf(e->message, sizeof e->message, "%s", why);
  std::longjmp(e->jump, 1);
}

[[noreturn]] void OnError(j_common_ptr cinfo) {
  auto* e = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, e->message);
  std::longjmp(e->jump, 1);
}

// A warning (corrupt data, a premature end) stops the decoding; trace messages are dropped.
void OnMessage(j_common_ptr cinfo, int level) {
  // In libjpeg a negative level is a warning; zero and above are trace messages.
  if (level < 0) OnError(cinfo);
}

void OnProgress(j_common_ptr cinfo) {
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxJpegScans) Stop(cinfo, "too many JPEG scans");
}

// What the header claims, checked against the bytes that follow it; null when it may be decoded.
const char* RefusedHeader(const jpeg_decompress_struct& c, size_t size, uint32_t maxSide) {
  if (c.image_width == 0 || c.image_height == 0 || c.image_width > maxSide || c.image_height > maxSide)
    return "picture size out of range";
  if (c.arith_code) return "arithmetic-coded JPEG is not supported";
  if (c.jpeg_color_space == JCS_CMYK || c.jpeg_color_space == JCS_YCCK) return "CMYK JPEG is not supported";
  uint64_t fewest = UINT64_MAX;
  for (int i = 0; i < c.num_components; ++i)
    fewest = std::min<uint64_t>(fewest, uint64_t{c.comp_info[i].width_in_blocks} * c.comp_info[i].height_in_blocks);
  // Each block takes at least one bit of Huffman data. Example: a 16384 x 16384 grey picture has
  // 2048 * 2048 blocks, so needs 524,288 bytes at least.
  if (fewest > uint64_t{size} * 8) return "more pixels than the JPEG data can hold";
  return nullptr;
}

}  // namespace

bool IsJpeg(const uint8_t* data, size_t size) {
  return data != nullptr && size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool DecodeJpeg(const uint8_t* data, size_t size, uint32_t maxSide, Image& out, std::string& error) {
  out = Image{};
  if (!IsJpeg(data, size)) {
    error = "not a JPEG file";
    return false;
  }
  jpeg_decompress_struct cinfo{};
  ErrorManager err{};
  jpeg_progress_mgr progress{};
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = OnError;
  err.pub.emit_message = OnMessage;
  progress.progress_monitor = OnProgress;
  // Only what lives outside this frame, or is not changed after this point, is used after a jump.
  if (setjmp(err.jump) != 0) {
    jpeg_destroy_decompress(&cinfo);
    out = Image{};
    error = err.message;
    return false;
  }
  jpeg_create_decompress(&cinfo);
  cinfo.progress = &progress;
  // This caps libjpeg's memory pool.
  cinfo.mem->max_memory_to_use = kMaxJpegWorkBytes;
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  // Stop jumps to the setjmp above, which destroys cinfo.
  if (const char* why = RefusedHeader(cinfo, size, maxSide)) Stop(reinterpret_cast<j_common_ptr>(&cinfo), why);
  // The RGBA extension writes 4 bytes a pixel with alpha 255, matching RowPitch.
  cinfo.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&cinfo);
  out.width = cinfo.output_width;
  out.height = cinfo.output_height;
  out.format = DXGI_FORMAT_R8G8B8A8_UNORM;
  out.pixels.resize(out.RowPitch() * out.height);
  while (cinfo.output_scanline < cinfo.output_height) {
    // Rows go straight into the output at the current scanline.
    JSAMPROW row = out.pixels.data() + out.RowPitch() * cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}
