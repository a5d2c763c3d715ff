#pragma once
// A strict reader of Radiance HDR (RGBE) files: flat or new-style run-length scanlines, every
// orientation of the resolution line ("-Y H +X W", "+Y H -X W", "+X W -Y H", ...), LF or CRLF
// header lines, RGBE when no FORMAT line says otherwise (XYZE is refused). Anything truncated,
// inconsistent, or claiming more pixels than its bytes can encode is refused before the pixels
// are allocated.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/texio/image.h"

// True when the data starts like a Radiance file ("#?RADIANCE" or "#?RGBE", then a line end).
bool IsRadiance(const uint8_t* data, size_t size);

// Decodes to R32G32B32A32_FLOAT with alpha 1. False with `error` set.
bool DecodeRadiance(const uint8_t* data, size_t size, uint32_t maxSide, Image& out, std::string& error);
