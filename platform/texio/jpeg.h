#pragma once
// JPEG pictures through libjpeg-turbo, with the file's claims checked before anything is decoded.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/texio/image.h"

bool IsJpeg(const uint8_t* data, size_t size);

// Decodes to R8G8B8A8_UNORM (alpha 255). False with `error` set, before any pixel is decoded, for
// a size beyond `maxSide` a side, more blocks than the file's bits can code (one bit a block at
// the least: arithmetic coding, which can go below that, is refused), CMYK, and, while decoding,
// for anything libjpeg reports, its warnings included (damaged or truncated data), more than
// kMaxJpegScans scans or a coefficient buffer beyond kMaxJpegWorkBytes.
bool DecodeJpeg(const uint8_t* data, size_t size, uint32_t maxSide, Image& out, std::string& error);

inline constexpr int kMaxJpegScans = 100;
inline constexpr long kMaxJpegWorkBytes = 512L << 20;
