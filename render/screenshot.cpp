/*
 * Turns the back buffer into picture bytes and files. CaptureBackBuffer reads the texture back and
 * converts it to 8-bit RGBA. EncodePng drops the alpha and packs the rows into memory with
 * stb_image_write. WritePng passes those bytes to WriteOutputFile. PictureTally and PictureFolder
 * serve capture harnesses: the tally records which files were written, and the folder is fixed as
 * an absolute path.
 */
#include "render/screenshot.h"

#include <stb_image_write.h>

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "archive/file_io.h"
#include "platform/texio/image.h"
#include "render/dxsystem_dx11.h"

bool CaptureBackBuffer(dxsystem_dx11& r, std::vector<uint8_t>& rgba, int& width, int& height) {
  // rgba is emptied first, so a false return never leaves an earlier capture behind. width and
  // height are set only once the read-back succeeds.
  rgba.clear();
  if (r.m_pImmediateContext == nullptr || r.backBufferTexture == nullptr) return false;
  std::vector<uint8_t> raw;
  if (!r.m_pImmediateContext->ReadTexture2D(r.backBufferTexture, 0, raw)) return false;
  width = static_cast<int>(r.backBufferTexture->width());
  height = static_cast<int>(r.backBufferTexture->height());
  size_t pixels = static_cast<size_t>(width) * height;
  // A half-float buffer holds two bytes per channel. Each channel is converted, NaN is taken as 0,
  // the value is clamped to 0..1 and rounded, so 0.5 becomes lround(127.5) = 128 and 1.7 becomes
  // 255.
  if (r.backBufferTexture->format() == gpu::Format::R16G16B16A16_FLOAT) {
    rgba.resize(pixels * 4);
    for (size_t i = 0; i < pixels * 4; ++i) {
      uint16_t h;
      std::memcpy(&h, &raw[i * 2], 2);
      float v = HalfToFloat(h);
      rgba[i] = static_cast<uint8_t>(std::lround(std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f) * 255.0f));
    }
  } else {
    // Any other format is taken as already 8-bit RGBA. The size check below rejects a read-back of
    // another layout.
    rgba = std::move(raw);
  }
  // For a 4x2 buffer this requires exactly 32 bytes.
  return rgba.size() == pixels * 4;
}

bool EncodePng(int width, int height, const std::vector<uint8_t>& rgba, std::vector<uint8_t>& png, std::string* why) {
  png.clear();
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
    if (why != nullptr) *why = "no picture to write";
    return false;
  }
  // The window shows the colour only: the alpha the passes leave behind is dropped.
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  // Copies the first three bytes of each 4-byte pixel.
  for (size_t i = 0, n = rgb.size() / 3; i < n; ++i) std::memcpy(&rgb[i * 3], &rgba[i * 4], 3);
  // stb calls the writer with successive chunks, which are appended to png in order. An empty png
  // afterwards is taken as failure.
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(context);
        out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
      },
      &png, width, height, 3, rgb.data(), width * 3);
  if (png.empty()) {
    if (why != nullptr) *why = "the PNG could not be made";
    return false;
  }
  return true;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string* why) {
  std::vector<uint8_t> png;
  return EncodePng(width, height, rgba, png, why) && WriteOutputFile(path, png.data(), png.size(), "png", why);
}

bool PictureTally::Report(const char* program, size_t expected) const {
  // Every failed path is printed even when the count matches. The result needs both the exact
  // count and no failures, so 3 written of 3 expected plus one failure still returns false.
  for (const std::string& path : failed_) std::fprintf(stderr, "%s: %s was not written\n", program, path.c_str());
  if (written_.size() != expected)
    std::fprintf(stderr, "%s: %zu of %zu pictures written\n", program, written_.size(), expected);
  return written_.size() == expected && failed_.empty();
}

bool PictureFolder(const std::string& dir, std::string& absolute, std::string* why) {
  char real[PATH_MAX];
  struct stat st;
  // realpath resolves links and relative parts. errno from whichever call failed becomes the
  // reason.
  if (realpath(dir.c_str(), real) == nullptr || stat(real, &st) != 0) {
    if (why != nullptr) *why = std::strerror(errno);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    if (why != nullptr) *why = "it is not a folder";
    return false;
  }
  absolute = std::string(real) + "/";
  return true;
}
