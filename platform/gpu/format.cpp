/*
 * Answers per-format questions for the GPU layer: the storage size of a texel or block, whether a
 * format is block-compressed, and how a format maps onto OpenGL. BitsPerPixel groups most formats
 * by their numeric enum value and handles the rest by name, and upload and readback code sizes its
 * buffers from it. kFormats is the single table of GL internal format, upload format, upload type
 * and flag bits. FindGlFormat searches it, StorageGlFormat adds depth-only storage for two
 * typeless formats, and GlVertexFormat separately lists the formats usable as vertex attributes.
 */
#include "platform/gpu/format.h"

#include <epoxy/gl.h>

#include "platform/gpu/gl_formats.h"

namespace gpu {

// Returns 0 for any format it does not know, so callers that divide the result by 8 get 0 and must
// treat that as "no size". Block formats return their average bits per pixel, not the block size.
uint32_t BitsPerPixel(Format f) {
  uint32_t v = static_cast<uint32_t>(f);
  // These ranges test the raw enum value, so they hold only while the Format enumeration keeps its
  // current numbering. Values outside every range fall through to the switch below.
  if (v >= 1 && v <= 4) return 128;
  if (v >= 5 && v <= 8) return 96;
  if (v >= 9 && v <= 22) return 64;
  if (v >= 23 && v <= 47) return 32;
  if (v >= 48 && v <= 59) return 16;
  if (v >= 60 && v <= 65) return 8;
  // Only formats whose values lie outside the ranges above need a case here. A case for a value
  // that is inside a range is never reached.
  switch (f) {
    case Format::R1_UNORM: return 1;
    case Format::R9G9B9E5_SHAREDEXP:
    case Format::R8G8_B8G8_UNORM:
    case Format::G8R8_G8B8_UNORM: return 32;
    // A 4x4 block of these formats averages 4 bits per pixel (8 bytes per block), and the other BC
    // formats average 8 (16 bytes per block). Upload relies on this by multiplying the value by 2
    // to get the block size in bytes.
    case Format::BC1_TYPELESS: case Format::BC1_UNORM: case Format::BC1_UNORM_SRGB:
    case Format::BC4_TYPELESS: case Format::BC4_UNORM: case Format::BC4_SNORM: return 4;
    case Format::BC2_TYPELESS: case Format::BC2_UNORM: case Format::BC2_UNORM_SRGB:
    case Format::BC3_TYPELESS: case Format::BC3_UNORM: case Format::BC3_UNORM_SRGB:
    case Format::BC5_TYPELESS: case Format::BC5_UNORM: case Format::BC5_SNORM:
    case Format::BC6H_TYPELESS: case Format::BC6H_UF16: case Format::BC6H_SF16:
    case Format::BC7_TYPELESS: case Format::BC7_UNORM: case Format::BC7_UNORM_SRGB: return 8;
    case Format::B5G6R5_UNORM: case Format::B5G5R5A1_UNORM: case Format::B4G4R4A4_UNORM: return 16;
    case Format::B8G8R8A8_UNORM: case Format::B8G8R8X8_UNORM: case Format::R10G10B10_XR_BIAS_A2_UNORM:
    case Format::B8G8R8A8_TYPELESS: case Format::B8G8R8A8_UNORM_SRGB: case Format::B8G8R8X8_TYPELESS:
    case Format::B8G8R8X8_UNORM_SRGB: return 32;
    case Format::AYUV: case Format::Y410: case Format::YUY2: return 32;
    case Format::Y416: case Format::Y210: case Format::Y216: return 64;
    // The planar 4:2:0 layouts average 12 bits per pixel over their luma and chroma planes, so
    // BitsPerPixel / 8 truncates to 1 for them.
    case Format::NV12: case Format::OPAQUE_420: case Format::NV11: return 12;
    case Format::P010: case Format::P016: case Format::V408: return 24;
    case Format::AI44: case Format::IA44: case Format::P8: return 8;
    case Format::A8P8: case Format::P208: case Format::V208: return 16;
    default: return 0;
  }
}

// Like BitsPerPixel, this compares raw enum values. It does not consult the GLF_COMPRESSED flag in
// kFormats, so the two can disagree if either one changes.
bool IsBlockCompressed(Format f) {
  uint32_t v = static_cast<uint32_t>(f);
  return (v >= 70 && v <= 84) || (v >= 94 && v <= 99);
}

// A format counts as supported exactly when kFormats has a row for it. Any format missing from the
// table is refused here.
bool IsTextureFormatSupported(Format f) { return FindGlFormat(f) != nullptr; }

// Nonzero only for formats that GlVertexFormat accepts. For example, R32G32B32_FLOAT gives 96 / 8
// = 12 bytes and R8G8B8A8_UNORM gives 4. The GL outputs of GlVertexFormat are discarded.
uint32_t VertexElementSize(Format f) {
  GLenum type;
  GLint n;
  bool integer, normalized;
  return GlVertexFormat(f, type, n, integer, normalized) ? BitsPerPixel(f) / 8 : 0;
}

namespace {
constexpr uint8_t R = GLF_RENDERABLE;
constexpr uint8_t I = GLF_INTEGER | GLF_RENDERABLE;
constexpr uint8_t C = GLF_COMPRESSED;
constexpr uint8_t T = GLF_TYPELESS;

// Each row holds the format, the GL internal format used for storage and views, and the
// format/type pair used for uploads, clears and reads, followed by the flags. Compressed rows
// repeat the internal format in the upload-format column and use type 0, because their data goes
// through the compressed entry points instead. Typeless rows borrow the storage of one typed
// variant so that views can reinterpret them.
const GlFormat kFormats[] = {
    {Format::R32G32B32A32_TYPELESS, GL_RGBA32F, GL_RGBA, GL_FLOAT, R | T},
    {Format::R32G32B32A32_FLOAT, GL_RGBA32F, GL_RGBA, GL_FLOAT, R},
    {Format::R32G32B32A32_UINT, GL_RGBA32UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT, I},
    {Format::R32G32B32A32_SINT, GL_RGBA32I, GL_RGBA_INTEGER, GL_INT, I},
    {Format::R32G32B32_TYPELESS, GL_RGB32F, GL_RGB, GL_FLOAT, T},
    {Format::R32G32B32_FLOAT, GL_RGB32F, GL_RGB, GL_FLOAT, 0},
    {Format::R32G32B32_UINT, GL_RGB32UI, GL_RGB_INTEGER, GL_UNSIGNED_INT, GLF_INTEGER},
    {Format::R32G32B32_SINT, GL_RGB32I, GL_RGB_INTEGER, GL_INT, GLF_INTEGER},
    {Format::R16G16B16A16_TYPELESS, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, R | T},
    {Format::R16G16B16A16_FLOAT, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, R},
    {Format::R16G16B16A16_UNORM, GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT, R},
    {Format::R16G16B16A16_UINT, GL_RGBA16UI, GL_RGBA_INTEGER, GL_UNSIGNED_SHORT, I},
    {Format::R16G16B16A16_SNORM, GL_RGBA16_SNORM, GL_RGBA, GL_SHORT, 0},
    {Format::R16G16B16A16_SINT, GL_RGBA16I, GL_RGBA_INTEGER, GL_SHORT, I},
    {Format::R32G32_TYPELESS, GL_RG32F, GL_RG, GL_FLOAT, R | T},
    {Format::R32G32_FLOAT, GL_RG32F, GL_RG, GL_FLOAT, R},
    {Format::R32G32_UINT, GL_RG32UI, GL_RG_INTEGER, GL_UNSIGNED_INT, I},
    {Format::R32G32_SINT, GL_RG32I, GL_RG_INTEGER, GL_INT, I},
    {Format::R32G8X24_TYPELESS, GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV,
     GLF_DEPTH | GLF_STENCIL | T},
    {Format::D32_FLOAT_S8X24_UINT, GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV,
     GLF_DEPTH | GLF_STENCIL},
    {Format::R10G10B10A2_TYPELESS, GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, R | T},
    {Format::R10G10B10A2_UNORM, GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, R},
    {Format::R10G10B10A2_UINT, GL_RGB10_A2UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT_2_10_10_10_REV, I},
    {Format::R11G11B10_FLOAT, GL_R11F_G11F_B10F, GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV, R},
    {Format::R8G8B8A8_TYPELESS, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, R | T},
    {Format::R8G8B8A8_UNORM, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, R},
    {Format::R8G8B8A8_UNORM_SRGB, GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE, R},
    {Format::R8G8B8A8_UINT, GL_RGBA8UI, GL_RGBA_INTEGER, GL_UNSIGNED_BYTE, I},
    {Format::R8G8B8A8_SNORM, GL_RGBA8_SNORM, GL_RGBA, GL_BYTE, 0},
    {Format::R8G8B8A8_SINT, GL_RGBA8I, GL_RGBA_INTEGER, GL_BYTE, I},
    {Format::R16G16_TYPELESS, GL_RG16F, GL_RG, GL_HALF_FLOAT, R | T},
    {Format::R16G16_FLOAT, GL_RG16F, GL_RG, GL_HALF_FLOAT, R},
    {Format::R16G16_UNORM, GL_RG16, GL_RG, GL_UNSIGNED_SHORT, R},
    {Format::R16G16_UINT, GL_RG16UI, GL_RG_INTEGER, GL_UNSIGNED_SHORT, I},
    {Format::R16G16_SNORM, GL_RG16_SNORM, GL_RG, GL_SHORT, 0},
    {Format::R16G16_SINT, GL_RG16I, GL_RG_INTEGER, GL_SHORT, I},
    {Format::R32_TYPELESS, GL_R32F, GL_RED, GL_FLOAT, R | T},
    {Format::D32_FLOAT, GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, GLF_DEPTH},
    {Format::R32_FLOAT, GL_R32F, GL_RED, GL_FLOAT, R},
    {Format::R32_UINT, GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT, I},
    {Format::R32_SINT, GL_R32I, GL_RED_INTEGER, GL_INT, I},
    {Format::R24G8_TYPELESS, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8,
     GLF_DEPTH | GLF_STENCIL | T},
    {Format::D24_UNORM_S8_UINT, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8,
     GLF_DEPTH | GLF_STENCIL},
    {Format::R8G8_TYPELESS, GL_RG8, GL_RG, GL_UNSIGNED_BYTE, R | T},
    {Format::R8G8_UNORM, GL_RG8, GL_RG, GL_UNSIGNED_BYTE, R},
    {Format::R8G8_UINT, GL_RG8UI, GL_RG_INTEGER, GL_UNSIGNED_BYTE, I},
    {Format::R8G8_SNORM, GL_RG8_SNORM, GL_RG, GL_BYTE, 0},
    {Format::R8G8_SINT, GL_RG8I, GL_RG_INTEGER, GL_BYTE, I},
    {Format::R16_TYPELESS, GL_R16F, GL_RED, GL_HALF_FLOAT, R | T},
    {Format::R16_FLOAT, GL_R16F, GL_RED, GL_HALF_FLOAT, R},
    {Format::D16_UNORM, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, GLF_DEPTH},
    {Format::R16_UNORM, GL_R16, GL_RED, GL_UNSIGNED_SHORT, R},
    {Format::R16_UINT, GL_R16UI, GL_RED_INTEGER, GL_UNSIGNED_SHORT, I},
    {Format::R16_SNORM, GL_R16_SNORM, GL_RED, GL_SHORT, 0},
    {Format::R16_SINT, GL_R16I, GL_RED_INTEGER, GL_SHORT, I},
    {Format::R8_TYPELESS, GL_R8, GL_RED, GL_UNSIGNED_BYTE, R | T},
    {Format::R8_UNORM, GL_R8, GL_RED, GL_UNSIGNED_BYTE, R},
    {Format::R8_UINT, GL_R8UI, GL_RED_INTEGER, GL_UNSIGNED_BYTE, I},
    {Format::R8_SNORM, GL_R8_SNORM, GL_RED, GL_BYTE, 0},
    {Format::R8_SINT, GL_R8I, GL_RED_INTEGER, GL_BYTE, I},
    {Format::A8_UNORM, GL_R8, GL_RED, GL_UNSIGNED_BYTE, GLF_ALPHA_ONLY},
    {Format::R9G9B9E5_SHAREDEXP, GL_RGB9_E5, GL_RGB, GL_UNSIGNED_INT_5_9_9_9_REV, 0},
    {Format::BC1_TYPELESS, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, C | T},
    {Format::BC1_UNORM, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, C},
    {Format::BC1_UNORM_SRGB, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT1_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT1_EXT, 0, C},
    {Format::BC2_TYPELESS, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, C | T},
    {Format::BC2_UNORM, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, C},
    {Format::BC2_UNORM_SRGB, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT, 0, C},
    {Format::BC3_TYPELESS, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, C | T},
    {Format::BC3_UNORM, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, C},
    {Format::BC3_UNORM_SRGB, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, 0, C},
    {Format::BC4_TYPELESS, GL_COMPRESSED_RED_RGTC1, GL_COMPRESSED_RED_RGTC1, 0, C | T},
    {Format::BC4_UNORM, GL_COMPRESSED_RED_RGTC1, GL_COMPRESSED_RED_RGTC1, 0, C},
    {Format::BC4_SNORM, GL_COMPRESSED_SIGNED_RED_RGTC1, GL_COMPRESSED_SIGNED_RED_RGTC1, 0, C},
    {Format::BC5_TYPELESS, GL_COMPRESSED_RG_RGTC2, GL_COMPRESSED_RG_RGTC2, 0, C | T},
    {Format::BC5_UNORM, GL_COMPRESSED_RG_RGTC2, GL_COMPRESSED_RG_RGTC2, 0, C},
    {Format::BC5_SNORM, GL_COMPRESSED_SIGNED_RG_RGTC2, GL_COMPRESSED_SIGNED_RG_RGTC2, 0, C},
    {Format::B5G6R5_UNORM, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, R},
    {Format::B5G5R5A1_UNORM, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, R},
    {Format::B8G8R8A8_UNORM, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, R},
    {Format::B8G8R8X8_UNORM, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, R | GLF_OPAQUE},
    {Format::B8G8R8A8_TYPELESS, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, R | T},
    {Format::B8G8R8A8_UNORM_SRGB, GL_SRGB8_ALPHA8, GL_BGRA, GL_UNSIGNED_BYTE, R},
    {Format::B8G8R8X8_TYPELESS, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, R | T | GLF_OPAQUE},
    {Format::B8G8R8X8_UNORM_SRGB, GL_SRGB8_ALPHA8, GL_BGRA, GL_UNSIGNED_BYTE, R | GLF_OPAQUE},
    {Format::BC6H_TYPELESS, GL_COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT, GL_COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT, 0, C | T},
    {Format::BC6H_UF16, GL_COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT, GL_COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT, 0, C},
    {Format::BC6H_SF16, GL_COMPRESSED_RGB_BPTC_SIGNED_FLOAT, GL_COMPRESSED_RGB_BPTC_SIGNED_FLOAT, 0, C},
    {Format::BC7_TYPELESS, GL_COMPRESSED_RGBA_BPTC_UNORM, GL_COMPRESSED_RGBA_BPTC_UNORM, 0, C | T},
    {Format::BC7_UNORM, GL_COMPRESSED_RGBA_BPTC_UNORM, GL_COMPRESSED_RGBA_BPTC_UNORM, 0, C},
    {Format::BC7_UNORM_SRGB, GL_COMPRESSED_SRGB_ALPHA_BPTC_UNORM, GL_COMPRESSED_SRGB_ALPHA_BPTC_UNORM, 0, C},
    {Format::B4G4R4A4_UNORM, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, R},
};

// Depth storage for R32_TYPELESS and R16_TYPELESS when the texture is bound as depth-stencil. The
// kFormats rows for those two formats are colour formats (GL_R32F and GL_R16F), which cannot serve
// as depth attachments.
const GlFormat kD32{Format::D32_FLOAT, GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, GLF_DEPTH};
const GlFormat kD16{Format::D16_UNORM, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, GLF_DEPTH};
}  // namespace

// Linear scan that returns the first row whose format matches, or nullptr when none does. The
// returned pointer addresses static storage and stays valid for the whole program.
const GlFormat* FindGlFormat(Format f) {
  for (const GlFormat& g : kFormats)
    if (g.format == f) return &g;
  return nullptr;
}

// With depthStencil false, or for any other format, this is plain FindGlFormat. Callers pass the
// texture's BIND_DEPTH_STENCIL bit so that creation, upload, views and reads all pick the same
// storage row for a given texture.
const GlFormat* StorageGlFormat(Format f, bool depthStencil) {
  if (depthStencil) {
    if (f == Format::R32_TYPELESS) return &kD32;
    if (f == Format::R16_TYPELESS) return &kD16;
  }
  return FindGlFormat(f);
}

// Returns false for every format without a case. On false, type and components are left untouched,
// while integer and normalized have already been reset to false. Integer formats must be set up
// with the I-variant attribute calls, and only R8G8B8A8_UNORM is normalized.
bool GlVertexFormat(Format f, GLenum& type, GLint& components, bool& integer, bool& normalized) {
  integer = false;
  normalized = false;
  switch (f) {
    case Format::R32G32B32A32_FLOAT: type = GL_FLOAT; components = 4; return true;
    case Format::R32G32B32_FLOAT: type = GL_FLOAT; components = 3; return true;
    case Format::R32G32_FLOAT: type = GL_FLOAT; components = 2; return true;
    case Format::R32_FLOAT: type = GL_FLOAT; components = 1; return true;
    case Format::R32G32B32A32_UINT: type = GL_UNSIGNED_INT; components = 4; integer = true; return true;
    case Format::R32G32B32_UINT: type = GL_UNSIGNED_INT; components = 3; integer = true; return true;
    case Format::R32G32_UINT: type = GL_UNSIGNED_INT; components = 2; integer = true; return true;
    case Format::R32_UINT: type = GL_UNSIGNED_INT; components = 1; integer = true; return true;
    case Format::R32G32B32A32_SINT: type = GL_INT; components = 4; integer = true; return true;
    case Format::R32_SINT: type = GL_INT; components = 1; integer = true; return true;
    case Format::R8G8B8A8_UNORM: type = GL_UNSIGNED_BYTE; components = 4; normalized = true; return true;
    case Format::R16G16_FLOAT: type = GL_HALF_FLOAT; components = 2; return true;
    case Format::R16G16B16A16_FLOAT: type = GL_HALF_FLOAT; components = 4; return true;
    default: return false;
  }
}

}  // namespace gpu
