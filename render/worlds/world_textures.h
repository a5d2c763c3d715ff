#pragma once
// Textures the world units load from the archive or make as targets.
#include "platform/gpu/gpu.h"

// The DDS file `name` of the archive as a view (its own format and mips), made under the render
// lock; the extracted file is released. False, `out` left empty, when it is missing or unreadable.
bool LoadArchiveDds(gpu::Device* device, const char* name, gpu::ShaderResourceView** out);

// The same, writing "Failed to load <name><note>\n" to the debugger output on failure.
bool LoadRequiredDds(gpu::Device* device, const char* name, gpu::ShaderResourceView** out, const char* note = "");

// Bound as render target and shader resource.
inline constexpr uint32_t kColourTarget = gpu::BIND_RENDER_TARGET | gpu::BIND_SHADER_RESOURCE;

// A 2-D texture of width x height in `format` with the bindings asked for, and its views (any
// of them may be null when not wanted). The texture reference goes to `texture` when given, else
// it is released once the views exist. On failure (also a zero size) nothing made is kept.
bool MakeTargetTexture(gpu::Device* device, uint32_t width, uint32_t height, gpu::Format format, uint32_t bindFlags,
                       gpu::RenderTargetView** rtv, gpu::ShaderResourceView** srv,
                       gpu::UnorderedAccessView** uav = nullptr, gpu::Texture2D** texture = nullptr);
