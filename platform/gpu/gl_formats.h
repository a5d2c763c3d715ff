#pragma once
// How each format is held in OpenGL (internal format, upload format and type) and what it can
// be used for.
#include <epoxy/gl.h>

#include "platform/gpu/format.h"

namespace gpu {

enum GlFormatFlag : uint8_t {
  GLF_COMPRESSED = 1,
  GLF_DEPTH = 2,
  GLF_STENCIL = 4,
  GLF_RENDERABLE = 8,
  GLF_INTEGER = 16,
  GLF_ALPHA_ONLY = 32,   // read back as (0, 0, 0, r)
  GLF_OPAQUE = 64,       // alpha reads 1
  GLF_TYPELESS = 128,
};

struct GlFormat {
  Format format;
  GLenum internalFormat;
  GLenum uploadFormat;  // for compressed formats the internal format again
  GLenum uploadType;
  uint8_t flags;
};

// The entry of a format, or null when textures of it cannot be made here.
const GlFormat* FindGlFormat(Format f);

// The storage a resource of `f` gets: depth formats for typeless formats bound as depth-stencil.
const GlFormat* StorageGlFormat(Format f, bool depthStencil);

// The GL type and component count of a vertex element format (false when not usable).
bool GlVertexFormat(Format f, GLenum& type, GLint& components, bool& integer, bool& normalized);

}  // namespace gpu
