#include "platform/texio/radiance.h"

#include <cmath>
#include <cstring>
#include <string_view>

namespace {

constexpr size_t kMaxHeaderBytes = 65536;
constexpr uint32_t kMinRunWidth = 8, kMaxRunWidth = 32767;  // widths that may be run-length coded
constexpr uint32_t kMaxRun = 127;

bool Fail(std::string& error, const char* why) {
  error = why;
  return false;
}

// The next line without its '\n' (or "\r\n"); false when no '\n' follows within the header limit.
bool NextLine(const uint8_t* data, size_t size, size_t& at, std::string_view& line) {
  const size_t end = size < kMaxHeaderBytes ? size : kMaxHeaderBytes;
  for (size_t i = at; i < end; ++i) {
    if (data[i] == '\n') {
      line = std::string_view(reinterpret_cast<const char*>(data + at), i - at);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      at = i + 1;
      return true;
    }
  }
  return false;
}

// One axis of the resolution line, "<sign><X|Y> <number>".
struct Axis {
  bool y = false;         // Y: rows; X: columns
  bool increasing = false;  // '+'
  uint32_t size = 0;
  // Row or column of the k-th step along the axis: "-Y" runs down from the top row, "+Y" up from
  // the bottom one, "+X" right from the left column, "-X" left from the right one.
  uint32_t At(uint32_t k) const { return y != increasing ? k : size - 1 - k; }
};

// An axis at the front of `s`, consumed.
bool ReadAxis(std::string_view& s, uint32_t maxSide, Axis& axis) {
  if (s.size() < 3 || (s[0] != '-' && s[0] != '+') || (s[1] != 'X' && s[1] != 'Y') || s[2] != ' ') return false;
  axis.increasing = s[0] == '+';
  axis.y = s[1] == 'Y';
  s.remove_prefix(3);
  uint64_t v = 0;
  size_t digits = 0;
  while (digits < s.size() && s[digits] >= '0' && s[digits] <= '9' && v <= maxSide) v = v * 10 + (s[digits++] - '0');
  if (digits == 0 || v == 0 || v > maxSide) return false;
  s.remove_prefix(digits);
  axis.size = static_cast<uint32_t>(v);
  return true;
}

// "<scanline axis> <axis along a scanline>": every orientation the format has.
bool ReadResolution(std::string_view s, uint32_t maxSide, Axis& scanlines, Axis& along) {
  if (!ReadAxis(s, maxSide, scanlines) || s.substr(0, 1) != " ") return false;
  s.remove_prefix(1);
  return ReadAxis(s, maxSide, along) && s.empty() && scanlines.y != along.y;
}

bool RunLengthScanline(const uint8_t* p, size_t left, uint32_t width) {
  return width >= kMinRunWidth && width <= kMaxRunWidth && left >= 4 && p[0] == 2 && p[1] == 2 && p[2] < 128;
}

// Fewest bytes a scanline of `width` pixels can take.
uint64_t MinScanlineBytes(uint32_t width, bool runLength) {
  if (!runLength) return uint64_t{4} * width;
  return 4 + 4 * 2 * ((uint64_t{width} + kMaxRun - 1) / kMaxRun);
}

// One run-length scanline into `rgbe` (4 bytes a pixel); false when it is truncated or its runs
// do not add up to the width.
bool ReadRunLengthScanline(const uint8_t* data, size_t size, size_t& at, uint32_t width, uint8_t* rgbe) {
  if (size - at < 4 || !RunLengthScanline(data + at, size - at, width) ||
      ((uint32_t{data[at + 2]} << 8) | data[at + 3]) != width)
    return false;
  at += 4;
  for (int channel = 0; channel < 4; ++channel) {
    for (uint32_t x = 0; x < width;) {
      if (at >= size) return false;
      uint32_t count = data[at++];
      if (count > 128) {
        count -= 128;
        if (count > width - x || at >= size) return false;
        for (const uint8_t v = data[at++]; count > 0; --count) rgbe[4 * x++ + channel] = v;
      } else {
        if (count == 0 || count > width - x || size - at < count) return false;
        for (; count > 0; --count) rgbe[4 * x++ + channel] = data[at++];
      }
    }
  }
  return true;
}

void RgbeToFloat(const uint8_t* rgbe, float* out) {
  const float scale = rgbe[3] == 0 ? 0.0f : std::ldexp(1.0f, int{rgbe[3]} - (128 + 8));
  for (int k = 0; k < 3; ++k) out[k] = rgbe[k] * scale;
  out[3] = 1.0f;
}

}  // namespace

bool IsRadiance(const uint8_t* data, size_t size) {
  auto starts = [&](const char* tag) { return size >= std::strlen(tag) && std::memcmp(data, tag, std::strlen(tag)) == 0; };
  return data != nullptr && (starts("#?RADIANCE\n") || starts("#?RGBE\n") || starts("#?RADIANCE\r\n") ||
                             starts("#?RGBE\r\n"));
}

bool DecodeRadiance(const uint8_t* data, size_t size, uint32_t maxSide, Image& out, std::string& error) {
  if (!IsRadiance(data, size)) return Fail(error, "not a Radiance HDR file");
  size_t at = 0;
  std::string_view line;
  NextLine(data, size, at, line);  // the signature
  for (;;) {
    if (!NextLine(data, size, at, line)) return Fail(error, "truncated header");
    if (line.empty()) break;
    // Without a FORMAT line the pixels are RGBE.
    if (line.substr(0, 7) == "FORMAT=" && line != "FORMAT=32-bit_rle_rgbe")
      return Fail(error, "unsupported pixel format (only 32-bit_rle_rgbe)");
  }
  Axis scanlines, along;
  if (!NextLine(data, size, at, line) || !ReadResolution(line, maxSide, scanlines, along))
    return Fail(error, "bad or oversized resolution line");
  const uint32_t width = scanlines.y ? along.size : scanlines.size;
  const uint32_t height = scanlines.y ? scanlines.size : along.size;
  const uint32_t length = along.size;

  // Every scanline is coded like the first; check the bytes can hold them before allocating.
  const bool runLength = RunLengthScanline(data + at, size - at, length);
  if (uint64_t{scanlines.size} * MinScanlineBytes(length, runLength) > size - at)
    return Fail(error, "truncated pixel data");

  out.width = width;
  out.height = height;
  out.format = DXGI_FORMAT_R32G32B32A32_FLOAT;
  out.pixels.assign(size_t{width} * height * 16, 0);
  auto* pixels = reinterpret_cast<float*>(out.pixels.data());
  std::vector<uint8_t> scanline(size_t{length} * 4);
  for (uint32_t s = 0; s < scanlines.size; ++s) {
    const uint8_t* from = data + at;
    if (runLength) {
      if (!ReadRunLengthScanline(data, size, at, length, scanline.data())) {
        out = Image{};
        return Fail(error, "damaged or truncated scanline");
      }
      from = scanline.data();
    } else {
      at += size_t{length} * 4;  // the size check above covers every flat scanline
    }
    const uint32_t fixed = scanlines.At(s);
    for (uint32_t k = 0; k < length; ++k) {
      const uint32_t moving = along.At(k);
      const size_t x = scanlines.y ? moving : fixed, y = scanlines.y ? fixed : moving;
      RgbeToFloat(from + 4 * k, pixels + (y * width + x) * 4);
    }
  }
  return true;
}
