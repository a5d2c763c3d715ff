/*
 * Parses a DDS texture held in memory into a DdsTexture: format, dimension, array size, mip count
 * and subresources that point into the data. ParseDds checks the header, then takes the format
 * from the extended DX10 header or from matching the legacy pixel format through DdsLegacyFormat.
 * It enforces size limits and hands over to LayOut, which walks every surface in file order with
 * pitches from DdsSurfaceInfo. A nonzero maxSize drops mips that are too large; DdsRetryMaxSize
 * returns one such cap per dimension.
 */
#include "platform/texio/dds.h"

#include <cstring>

#include "platform/texio/dxgi_format.h"

namespace {

constexpr uint32_t kHeaderSize = 124;
constexpr uint32_t kPixelFormatSize = 32;
constexpr uint32_t kFlagHeight = 0x2;
constexpr uint32_t kFlagVolume = 0x800000;
constexpr uint32_t kCaps2Cubemap = 0x200;
// These are the six face bits; a legacy cube must set all of them.
constexpr uint32_t kCaps2AllFaces = 0xFE00;
constexpr uint32_t kMiscTextureCube = 0x4;

constexpr uint32_t kPfAlpha = 0x2;
constexpr uint32_t kPfFourCC = 0x4;
constexpr uint32_t kPfRgb = 0x40;
constexpr uint32_t kPfLuminance = 0x20000;
constexpr uint32_t kPfBumpDuDv = 0x80000;

// Packs four characters little-endian with the first in the low byte, so FourCC("DX10") equals
// Le32 of those bytes as stored in the file.
constexpr uint32_t FourCC(const char (&s)[5]) {
  return uint32_t(uint8_t(s[0])) | (uint32_t(uint8_t(s[1])) << 8) | (uint32_t(uint8_t(s[2])) << 16) |
         (uint32_t(uint8_t(s[3])) << 24);
}

// Reads byte by byte, so the result does not depend on host byte order or on alignment.
uint32_t Le32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

struct MaskRule {
  uint32_t bits, r, g, b, a;
  uint32_t format;
};

// A legacy pixel format maps to a DXGI format only when its bit count and all four masks equal one
// row exactly; no match gives 0, which ParseDds treats as unsupported.
const MaskRule kRgbRules[] = {
    {32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, DXGI_FORMAT_R8G8B8A8_UNORM},
    {32, 0xFFFF, 0xFFFF0000, 0, 0, DXGI_FORMAT_R16G16_UNORM},
    {32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, DXGI_FORMAT_B8G8R8A8_UNORM},
    {32, 0xFF0000, 0xFF00, 0xFF, 0, DXGI_FORMAT_B8G8R8X8_UNORM},
    {32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000, DXGI_FORMAT_R10G10B10A2_UNORM},
    {32, 0xFFFFFFFF, 0, 0, 0, DXGI_FORMAT_R32_FLOAT},
    {16, 0x7C00, 0x3E0, 0x1F, 0x8000, DXGI_FORMAT_B5G5R5A1_UNORM},
    {16, 0xF800, 0x7E0, 0x1F, 0, DXGI_FORMAT_B5G6R5_UNORM},
    {16, 0xF00, 0xF0, 0xF, 0xF000, DXGI_FORMAT_B4G4R4A4_UNORM},
    {16, 0xFF, 0, 0, 0xFF00, DXGI_FORMAT_R8G8_UNORM},
    {16, 0xFFFF, 0, 0, 0, DXGI_FORMAT_R16_UNORM},
    {8, 0xFF, 0, 0, 0, DXGI_FORMAT_R8_UNORM},
};
const MaskRule kLuminanceRules[] = {
    {8, 0xFF, 0, 0, 0, DXGI_FORMAT_R8_UNORM},
    {8, 0xFF, 0, 0, 0xFF00, DXGI_FORMAT_R8G8_UNORM},
    {16, 0xFF, 0, 0, 0xFF00, DXGI_FORMAT_R8G8_UNORM},
    {16, 0xFFFF, 0, 0, 0, DXGI_FORMAT_R16_UNORM},
};
const MaskRule kBumpRules[] = {
    {16, 0xFF, 0xFF00, 0, 0, DXGI_FORMAT_R8G8_SNORM},
    {32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, DXGI_FORMAT_R8G8B8A8_SNORM},
    {32, 0xFFFF, 0xFFFF0000, 0, 0, DXGI_FORMAT_R16G16_SNORM},
};
struct FourCCRule {
  uint32_t code;
  uint32_t format;
};
// The plain numeric entries are compared with the FourCC field as whole values, not as packed
// characters.
const FourCCRule kFourCCRules[] = {
    {FourCC("DXT1"), DXGI_FORMAT_BC1_UNORM},      {FourCC("DXT2"), DXGI_FORMAT_BC2_UNORM},
    {FourCC("DXT3"), DXGI_FORMAT_BC2_UNORM},      {FourCC("DXT4"), DXGI_FORMAT_BC3_UNORM},
    {FourCC("DXT5"), DXGI_FORMAT_BC3_UNORM},      {FourCC("ATI1"), DXGI_FORMAT_BC4_UNORM},
    {FourCC("BC4U"), DXGI_FORMAT_BC4_UNORM},      {FourCC("BC4S"), DXGI_FORMAT_BC4_SNORM},
    {FourCC("ATI2"), DXGI_FORMAT_BC5_UNORM},      {FourCC("BC5U"), DXGI_FORMAT_BC5_UNORM},
    {FourCC("BC5S"), DXGI_FORMAT_BC5_SNORM},      {FourCC("RGBG"), DXGI_FORMAT_R8G8_B8G8_UNORM},
    {FourCC("GRGB"), DXGI_FORMAT_G8R8_G8B8_UNORM}, {FourCC("YUY2"), DXGI_FORMAT_YUY2},
    {36, DXGI_FORMAT_R16G16B16A16_UNORM},         {110, DXGI_FORMAT_R16G16B16A16_SNORM},
    {111, DXGI_FORMAT_R16_FLOAT},                 {112, DXGI_FORMAT_R16G16_FLOAT},
    {113, DXGI_FORMAT_R16G16B16A16_FLOAT},        {114, DXGI_FORMAT_R32_FLOAT},
    {115, DXGI_FORMAT_R32G32_FLOAT},              {116, DXGI_FORMAT_R32G32B32A32_FLOAT},
};

template <size_t N>
uint32_t MatchMasks(const MaskRule (&rules)[N], uint32_t bits, const uint8_t* pf) {
  // The red, green, blue and alpha masks sit at bytes 16, 20, 24 and 28 of the pixel format block.
  const uint32_t r = Le32(pf + 16), g = Le32(pf + 20), b = Le32(pf + 24), a = Le32(pf + 28);
  for (const MaskRule& m : rules)
    if (m.bits == bits && m.r == r && m.g == g && m.b == b && m.a == a) return m.format;
  return 0;
}

bool Fits32(uint64_t v) { return v <= UINT32_MAX; }

}  // namespace

namespace texres {
TexResult FromErrno(int err) {
  // ORs the low 16 bits of err into 0x80070000: err 2 gives 0x80070002, and higher bits are
  // dropped.
  return static_cast<TexResult>(0x80070000u | (static_cast<uint32_t>(err) & 0xFFFFu));
}
}  // namespace texres

uint32_t DdsLegacyFormat(const uint8_t* pf) {
  const uint32_t flags = Le32(pf + 4);
  const uint32_t bits = Le32(pf + 12);
  // The flags are tested in this order, so a format with both the RGB and FourCC bits is resolved
  // by its masks; alpha-only accepts 8 bits and nothing else.
  if (flags & kPfRgb) return MatchMasks(kRgbRules, bits, pf);
  if (flags & kPfLuminance) return MatchMasks(kLuminanceRules, bits, pf);
  if (flags & kPfAlpha) return bits == 8 ? uint32_t{DXGI_FORMAT_A8_UNORM} : 0u;
  if (flags & kPfBumpDuDv) return MatchMasks(kBumpRules, bits, pf);
  if (flags & kPfFourCC) {
    const uint32_t code = Le32(pf + 8);
    for (const FourCCRule& f : kFourCCRules)
      if (f.code == code) return f.format;
  }
  return 0;
}

TexResult DdsSurfaceInfo(uint32_t width, uint32_t height, uint32_t format, uint32_t& rowPitch,
                         uint32_t& slicePitch) {
  uint64_t pitch = 0, size = 0;
  const uint64_t w = width, h = height;
  // Block formats round width and height up to whole 4x4 blocks, with at least one block each way:
  // width 10 and height 6 give pitch 3*block and size 6*block.
  if (uint32_t block = BlockBytes(format)) {
    pitch = (w + 3) / 4 > 1 ? (w + 3) / 4 * block : block;
    size = pitch * ((h + 3) / 4 > 1 ? (h + 3) / 4 : 1);
  } else {
    switch (format) {
      case DXGI_FORMAT_R8G8_B8G8_UNORM:
      case DXGI_FORMAT_G8R8_G8B8_UNORM:
      case DXGI_FORMAT_YUY2:
        // Two pixels share one unit, so an odd width rounds up: width 5 gives pitch 12.
        pitch = ((w + 1) / 2) * 4;
        size = pitch * h;
        break;
      case DXGI_FORMAT_Y210:
      case DXGI_FORMAT_Y216:
        pitch = ((w + 1) / 2) * 8;
        size = pitch * h;
        break;
      case DXGI_FORMAT_NV12:
      case DXGI_FORMAT_420_OPAQUE:
      case DXGI_FORMAT_P010:
      case DXGI_FORMAT_P016: {
        // Odd heights are refused. The size adds half a plane: pitch 8 and height 4 give 32 + 16 =
        // 48 bytes.
        if (h % 2 != 0) return texres::kInvalidArg;
        const uint64_t bytes =
            (format == DXGI_FORMAT_NV12 || format == DXGI_FORMAT_420_OPAQUE) ? 2 : 4;
        pitch = ((w + 1) / 2) * bytes;
        size = pitch * h + (pitch * h) / 2;
        break;
      }
      case DXGI_FORMAT_NV11:
        // Width rounds up to a multiple of four and the plane counts twice: width 6 and height 3
        // give pitch 8 and size 48.
        pitch = ((w + 3) / 4) * 4;
        size = pitch * h * 2;
        break;
      default: {
        const uint64_t bpp = BitsPerPixel(format);
        if (bpp == 0) return texres::kInvalidArg;
        // Bits per row round up to whole bytes: width 3 at 4 bits per pixel gives 12 bits, so
        // pitch 2.
        pitch = (w * bpp + 7) / 8;
        size = pitch * h;
      }
    }
  }
  // Pitch and size are computed in 64 bits, so a result too large for 32 bits is reported here
  // instead of wrapping.
  if (!Fits32(pitch) || !Fits32(size)) return texres::kArithmeticOverflow;
  rowPitch = static_cast<uint32_t>(pitch);
  slicePitch = static_cast<uint32_t>(size);
  return texres::kOk;
}

namespace {

// Walks the image data in file order and records the subresources used under `maxSize`.
TexResult LayOut(size_t size, size_t begin, uint32_t maxSize, uint32_t width,
                 uint32_t height, uint32_t depth, uint32_t mipCount, DdsTexture& out) {
  out.subresources.clear();
  size_t offset = begin;
  uint32_t skipped = 0;
  bool first = true;
  // Data is stored slice by slice, each slice with its full mip chain, so every level advances
  // offset whether or not it is kept.
  for (uint32_t slice = 0; slice < out.arraySize; ++slice) {
    uint32_t w = width, h = height, d = depth;
    for (uint32_t mip = 0; mip < mipCount; ++mip) {
      uint32_t pitch = 0, slicePitch = 0;
      TexResult r = DdsSurfaceInfo(w, h, out.format, pitch, slicePitch);
      if (r != texres::kOk) return r;
      const uint64_t bytes = uint64_t{slicePitch} * d;
      // With one mip or a maxSize of 0, every level is kept. Otherwise a level is kept only when
      // all its sides fit: maxSize 1024 on a 4096 texture skips the 4096 and 2048 levels.
      const bool used = mipCount <= 1 || maxSize == 0 || (w <= maxSize && h <= maxSize && d <= maxSize);
      // The subtraction cannot underflow: offset starts at a header end that ParseDds checked
      // against size, and it grows only by amounts already checked to fit.
      if (bytes > size - offset) return texres::kEndOfFile;
      if (used) {
        // The first kept level sets the reported size, so width, height and depth describe the
        // largest kept mip rather than the file's top level.
        if (first) {
          out.width = w;
          out.height = h;
          out.depth = d;
          first = false;
        }
        DdsSubresource s;
        s.offset = offset;
        s.size = static_cast<size_t>(bytes);
        s.rowPitch = pitch;
        s.slicePitch = slicePitch;
        s.width = w;
        s.height = h;
        s.depth = d;
        out.subresources.push_back(s);
      } else if (slice == 0) {
        ++skipped;
      }
      offset += static_cast<size_t>(bytes);
      w = w > 1 ? w / 2 : 1;
      h = h > 1 ? h / 2 : 1;
      d = d > 1 ? d / 2 : 1;
    }
  }
  // When no level fits under maxSize, the parse fails.
  if (out.subresources.empty()) return texres::kFail;
  out.mipCount = mipCount - skipped;
  return texres::kOk;
}

}  // namespace

TexResult ParseDds(const uint8_t* data, size_t size, uint32_t maxSize, DdsTexture& out) {
  // out is reset first; on a failure it may still hold fields set before the error.
  out = DdsTexture{};
  if (data == nullptr) return texres::kInvalidArg;
  if (size > UINT32_MAX || size < kDdsHeaderEnd) return texres::kFail;
  // The magic, a header size of 124 and a pixel format size of 32 are all required; the pixel
  // format block starts at byte 76.
  if (Le32(data) != kDdsMagic || Le32(data + 4) != kHeaderSize || Le32(data + 76) != kPixelFormatSize)
    return texres::kFail;
  const uint8_t* pf = data + 76;
  // A FourCC of DX10 marks an extended header after the standard one, and the data must be long
  // enough to hold it.
  const bool dx10 = (Le32(pf + 4) & kPfFourCC) && Le32(pf + 8) == FourCC("DX10");
  if (dx10 && size < kDdsDx10HeaderEnd) return texres::kFail;

  const uint32_t flags = Le32(data + 8);
  uint32_t height = Le32(data + 12);
  const uint32_t width = Le32(data + 16);
  uint32_t depth = Le32(data + 24);
  uint32_t mipCount = Le32(data + 28);
  // A mip count of 0 is read as one level.
  if (mipCount == 0) mipCount = 1;
  const uint32_t caps2 = Le32(data + 112);

  if (dx10) {
    const uint32_t format = Le32(data + 128);
    const uint32_t dimension = Le32(data + 132);
    const uint32_t misc = Le32(data + 136);
    out.arraySize = Le32(data + 140);
    if (out.arraySize == 0) return texres::kInvalidData;
    switch (format) {
      case DXGI_FORMAT_NV12:
      case DXGI_FORMAT_P010:
      case DXGI_FORMAT_P016:
      case DXGI_FORMAT_420_OPAQUE:
        // These planar formats need a 2D texture with even width and height; DdsSurfaceInfo also
        // rejects odd heights for them.
        if (dimension != uint32_t(DdsDimension::Texture2D) || width % 2 != 0 || height % 2 != 0)
          return texres::kNotSupported;
        break;
      case DXGI_FORMAT_YUY2:
      case DXGI_FORMAT_Y210:
      case DXGI_FORMAT_Y216:
      case DXGI_FORMAT_P208:
        if (width % 2 != 0) return texres::kNotSupported;
        break;
      case DXGI_FORMAT_NV11:
        if (width % 4 != 0) return texres::kNotSupported;
        break;
      case DXGI_FORMAT_AI44:
      case DXGI_FORMAT_IA44:
      case DXGI_FORMAT_P8:
      case DXGI_FORMAT_A8P8:
        return texres::kNotSupported;
      default:
        // Any other format is accepted only when BitsPerPixel knows it.
        if (BitsPerPixel(format) == 0) return texres::kNotSupported;
    }
    out.format = format;
    switch (dimension) {
      case uint32_t(DdsDimension::Texture1D):
        // A 1D texture that sets the height flag must have height 1; height and depth are then
        // forced to 1.
        if ((flags & kFlagHeight) && height != 1) return texres::kInvalidData;
        height = depth = 1;
        out.dimension = DdsDimension::Texture1D;
        break;
      case uint32_t(DdsDimension::Texture2D):
        if (misc & kMiscTextureCube) {
          // A cube stores six faces per array element, and this guard keeps the multiplication
          // from overflowing: arraySize 4 becomes 24.
          if (out.arraySize > UINT32_MAX / 6) return texres::kNotSupported;
          out.arraySize *= 6;
          out.isCube = true;
        }
        depth = 1;
        out.dimension = DdsDimension::Texture2D;
        break;
      case uint32_t(DdsDimension::Texture3D):
        // A 3D texture needs the volume flag and cannot be an array.
        if (!(flags & kFlagVolume)) return texres::kInvalidData;
        if (out.arraySize > 1) return texres::kNotSupported;
        out.dimension = DdsDimension::Texture3D;
        break;
      default:
        return texres::kNotSupported;
    }
  } else {
    // Without a DX10 header, the volume flag makes the texture 3D. Otherwise the cubemap bits
    // choose between one 2D surface and six faces, and a partial cube is refused.
    out.format = DdsLegacyFormat(pf);
    if (out.format == 0) return texres::kNotSupported;
    out.arraySize = 1;
    if (flags & kFlagVolume) {
      out.dimension = DdsDimension::Texture3D;
    } else {
      if (caps2 & kCaps2Cubemap) {
        if ((caps2 & kCaps2AllFaces) != kCaps2AllFaces) return texres::kNotSupported;
        out.arraySize = 6;
        out.isCube = true;
      }
      depth = 1;
      out.dimension = DdsDimension::Texture2D;
    }
  }

  // A size of 0 describes no texture at all.
  if (width == 0 || height == 0 || depth == 0) return texres::kInvalidData;
  if (mipCount > kDdsMaxMips) return texres::kNotSupported;
  // Limits apply once the dimension is known: 1D and 2D allow up to 2048 elements and 16384 per
  // side; 3D allows 2048 per side and no array.
  switch (out.dimension) {
    case DdsDimension::Texture1D:
      if (out.arraySize > 2048 || width > 16384) return texres::kNotSupported;
      break;
    case DdsDimension::Texture2D:
      if (out.arraySize > 2048 || width > 16384 || height > 16384) return texres::kNotSupported;
      break;
    case DdsDimension::Texture3D:
      if (out.arraySize > 1 || width > 2048 || height > 2048 || depth > 2048)
        return texres::kNotSupported;
      break;
  }
  // LayOut lowers this count by the number of levels it skips.
  out.mipCount = mipCount;
  return LayOut(size, dx10 ? kDdsDx10HeaderEnd : kDdsHeaderEnd, maxSize, width, height, depth,
                mipCount, out);
}

uint32_t DdsRetryMaxSize(const DdsTexture& tex) {
  // Volumes get 2048, the same as the 3D side limit in ParseDds; every other texture gets 8192.
  return tex.dimension == DdsDimension::Texture3D ? 2048 : 8192;
}
