#pragma once
// The GLSL programs the game carries (render/shaders), checked at build time and embedded: the
// resources by number, and the renderer's built-in program texts by name.
#include <cstddef>

#include "platform/gpu/gpu.h"

struct ShaderResource {
  int id;            // -1 for the named texts
  const char* name;  // the number as text, or the text's name
  gpu::Stage stage;
  const char* text;
  size_t size;
};

extern const ShaderResource kShaderResources[];
extern const size_t kShaderResourceCount;

// The resource with that number, or null.
const ShaderResource* FindShaderResource(int id);
// A built-in program text ("quad_textured", ...) of that stage, or null.
const ShaderResource* FindShaderText(const char* name, gpu::Stage stage);
