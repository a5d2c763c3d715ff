#pragma once
// Pictures (PNG, Radiance HDR) for the screen and for models, and DDS textures of the
// world effects, made into shader-resource views of the graphics layer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/gpu/gpu.h"
#include "platform/gpu/render_lock.h"
#include "platform/texio/dds.h"
#include "platform/texio/image.h"
#include "platform/texio/image_name.h"
#include "render/picture_slots.h"

// What Loadbmp creates its views with: the device, the back buffer's format and the render lock
// (taken around the device work, so the GL context follows it to the loading thread; it may
// already be held by the caller). Set by the renderer's initialisation, cleared by its release.
struct PictureDevice {
  gpu::Device* device = nullptr;
  gpu::Format backBufferFormat = gpu::Format::R8G8B8A8_UNORM;
  gpu::RenderLock* renderLock = nullptr;
};
void SetPictureDevice(const PictureDevice& target);

// The picture of a texture slot for the start-up language; "" for a slot without one.
std::string TextureSlotPictureName(int slot, int language);

// Reads the picture `name` from the archive as the back buffer's format, alpha premultiplied.
// False, after its message on stderr, for a name with a path in it, a missing or unreadable
// file, or a failed conversion. An entry that is damaged (the archive refuses it, or it holds no
// picture) is reported damaged, which writes its one line the first time.
bool ReadPictureForBackBuffer(const std::string& name, gpu::Format backBufferFormat, Image& out);

// The picture as a one-mip 2-D view in the back buffer's format; false (the view untouched) on
// any failure.
bool Loadbmp(const std::string& name, gpu::ShaderResourceView** out);

// A texture of the DDS file's own format, dimension and mips. `out` is cleared first. Result
// codes as ParseDds, the system error of reading, kNotSupported for a format textures here
// cannot hold, or the device's error.
gpu::HRESULT LoadDdsTexture(gpu::Device* device, const char* path, gpu::ShaderResourceView** out);

// The same for a DDS file image in memory.
gpu::HRESULT CreateDdsTexture(gpu::Device* device, const uint8_t* data, size_t size,
                              gpu::ShaderResourceView** out);
