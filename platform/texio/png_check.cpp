/*
 * Walks a PNG's chunk list without inflating anything. Each chunk's length is checked against the
 * bytes left; IHDR must come first and gives the size, bits per pixel and interlacing, IDAT
 * lengths are summed, and the walk ends at IEND. The filtered size the header implies is then
 * compared with the most the IDAT bytes could inflate to.
 */
#include "platform/texio/png_check.h"

#include <cstring>

namespace {

constexpr uint64_t kMaxDeflateRatio = 1032;

uint32_t ReadBE32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

bool Fail(std::string& error, const char* why) {
  error = why;
  return false;
}

// Samples per pixel of a colour type with a valid bit depth; 0 for an invalid pair.
uint32_t Channels(uint8_t colourType, uint8_t depth) {
  const bool depth8or16 = depth == 8 || depth == 16;
  switch (colourType) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth8or16 ? 1 : 0;
    case 2: return depth8or16 ? 3 : 0;
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8 ? 1 : 0;
    case 4: return depth8or16 ? 2 : 0;
    case 6: return depth8or16 ? 4 : 0;
    default: return 0;
  }
}

// Bytes of the filtered image: one filter byte per row of every (Adam7) pass.
uint64_t FilteredSize(uint32_t width, uint32_t height, uint32_t bitsPerPixel, bool interlaced) {
  // Bits round up to bytes, plus one filter byte a row: width 3 at 1 bit is 2 bytes a row.
  auto passBytes = [&](uint64_t w, uint64_t h) { return w == 0 || h == 0 ? 0 : h * (1 + (w * bitsPerPixel + 7) / 8); };
  if (!interlaced) return passBytes(width, height);
  static const uint8_t kPass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                      {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};  // x0, y0, dx, dy
  uint64_t total = 0;
  for (const auto& p : kPass)
    total += passBytes((uint64_t{width} + p[2] - 1 - p[0]) / p[2], (uint64_t{height} + p[3] - 1 - p[1]) / p[3]);
  return total;
}

}  // namespace

bool IsPng(const uint8_t* data, size_t size) {
  static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  return data != nullptr && size >= 8 && std::memcmp(data, sig, 8) == 0;
}

bool CheckPng(const uint8_t* data, size_t size, uint32_t maxSide, std::string& error) {
  if (!IsPng(data, size)) return Fail(error, "not a PNG file");
  size_t at = 8;
  uint64_t idat = 0;
  uint32_t width = 0, height = 0, bitsPerPixel = 0;
  bool interlaced = false, first = true;
  for (;;) {
    // at never passes size, since it only advances after the length check below, so the
    // subtraction cannot wrap.
    if (size - at < 12) return Fail(error, "truncated PNG");
    const uint32_t length = ReadBE32(data + at);
    const uint8_t* type = data + at + 4;
    if (length > 0x7FFFFFFFu || size - at - 12 < length) return Fail(error, "truncated PNG chunk");
    const uint8_t* body = data + at + 8;
    at += 12 + size_t{length};
    const bool isHeader = std::memcmp(type, "IHDR", 4) == 0;
    // This also refuses a second IHDR.
    if (first != isHeader) return Fail(error, "IHDR is not the first chunk");
    first = false;
    if (isHeader) {
      if (length != 13) return Fail(error, "bad IHDR");
      width = ReadBE32(body);
      height = ReadBE32(body + 4);
      // Depth is byte 8 and colour type byte 9; an invalid pair gives 0 and is refused below.
      bitsPerPixel = Channels(body[9], body[8]) * body[8];
      interlaced = body[12] == 1;
      if (bitsPerPixel == 0 || body[10] != 0 || body[11] != 0 || body[12] > 1) return Fail(error, "bad IHDR");
      if (width == 0 || height == 0 || width > maxSide || height > maxSide) return Fail(error, "picture size out of range");
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      // Summed in 64 bits so many chunks cannot overflow.
      idat += length;
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      // Other chunk types are skipped; nothing after IEND is read.
      break;
    }
  }
  // With no IDAT at all idat is 0, and any valid header implies at least 2 bytes, so the file
  // fails.
  if (FilteredSize(width, height, bitsPerPixel, interlaced) > idat * kMaxDeflateRatio)
    return Fail(error, "more pixels than the PNG data can hold");
  return true;
}
