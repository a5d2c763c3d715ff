#pragma once
// DDS texture files: header validation, the legacy pixel-format table and the layout of every
// subresource in the file. Pure: the caller reads the file and creates the texture.
#include <cstddef>
#include <cstdint>
#include <vector>

// Result codes in the HRESULT form the texture loaders return (0 = success).
using TexResult = int32_t;
namespace texres {
inline constexpr TexResult kOk = 0;
inline constexpr TexResult kInvalidArg = static_cast<TexResult>(0x80070057u);
inline constexpr TexResult kFail = static_cast<TexResult>(0x80004005u);
inline constexpr TexResult kOutOfMemory = static_cast<TexResult>(0x8007000Eu);
inline constexpr TexResult kInvalidData = static_cast<TexResult>(0x8007000Du);
inline constexpr TexResult kEndOfFile = static_cast<TexResult>(0x80070026u);
inline constexpr TexResult kNotSupported = static_cast<TexResult>(0x80070032u);
inline constexpr TexResult kArithmeticOverflow = static_cast<TexResult>(0x80070216u);
// A system error (errno) of opening or reading a file.
TexResult FromErrno(int err);
inline bool Failed(TexResult r) { return r < 0; }
}  // namespace texres

enum class DdsDimension : uint32_t { Texture1D = 2, Texture2D = 3, Texture3D = 4 };

inline constexpr uint32_t kDdsMagic = 0x20534444;  // "DDS "
inline constexpr size_t kDdsHeaderEnd = 128;       // magic + header
inline constexpr size_t kDdsDx10HeaderEnd = 148;   // ... + extension header
inline constexpr uint32_t kDdsMaxMips = 15;

// One mip of one array slice, in the file's order.
struct DdsSubresource {
  size_t offset = 0;      // from the start of the file
  size_t size = 0;        // slicePitch * depth
  uint32_t rowPitch = 0;  // bytes of one row (of blocks, for block formats)
  uint32_t slicePitch = 0;
  uint32_t width = 0, height = 0, depth = 0;
};

struct DdsTexture {
  DdsDimension dimension = DdsDimension::Texture2D;
  uint32_t format = 0;  // DxgiFormat
  uint32_t width = 0, height = 0, depth = 0;
  uint32_t mipCount = 0;   // mips created (after any skipped by the maximum size)
  uint32_t arraySize = 0;  // six per cube
  bool isCube = false;
  // arraySize * mipCount entries: for each slice, the mips from the largest.
  std::vector<DdsSubresource> subresources;
};

// Row pitch and slice size of one mip of `format`. kInvalidArg for a format without a known size
// (or an odd height of a planar format), kArithmeticOverflow beyond 32 bits.
TexResult DdsSurfaceInfo(uint32_t width, uint32_t height, uint32_t format, uint32_t& rowPitch,
                         uint32_t& slicePitch);

// The DXGI format of a legacy (pre-extension) pixel format, 0 when none matches.
uint32_t DdsLegacyFormat(const uint8_t* pixelFormat32);

// Validates a whole DDS file image and lays out its subresources. `maxSize` 0 means no limit;
// otherwise mips larger than it are skipped (only when the file has more than one mip).
TexResult ParseDds(const uint8_t* data, size_t size, uint32_t maxSize, DdsTexture& out);

// The maximum size of the retry after a failed creation, for a device of feature level 11_0.
uint32_t DdsRetryMaxSize(const DdsTexture& tex);
