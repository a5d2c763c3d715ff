/*
 * Loads DDS pictures out of the archive and makes render-target textures. LoadArchiveDds extracts
 * an entry to a file and loads it under the render lock. It marks the entry damaged when an
 * existing file yields no texture for a reason other than lack of memory. LoadRequiredDds adds a
 * debug message for failures that were not already reported that way. MakeTargetTexture makes a
 * texture with only the views asked for, and releases all of them if any fails.
 */
#include "render/worlds/world_textures.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "archive/file_io.h"
#include "archive/libarc.h"
#include "platform/sys/debug_output.h"
#include "render/dxsystem_dx11.h"
#include "render/pictures.h"

bool LoadArchiveDds(gpu::Device* device, const char* name, gpu::ShaderResourceView** out) {
  if (out == nullptr) return false;
  *out = nullptr;
  if (device == nullptr || name == nullptr) return false;
  libarc arc;
  const std::string file = arc.Extract(name);
  // Starting at a failure code makes an empty extraction count as a failed load.
  gpu::HRESULT hr = texres::kFail;
  if (!file.empty()) {
    // The lock is held only around the device load.
    std::lock_guard<gpu::RenderLock> lock(g_renderLock);
    hr = LoadDdsTexture(device, file.c_str(), out);
  }
  // A file that is there but no texture this loader can make (a lack of memory is no fault of it).
  if (!file.empty() && gpu::Failed(hr) && hr != texres::kOutOfMemory && FileExists(file)) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
    arc.ReportDamaged(std::string("it holds no texture this loader can make (result ") + code + ")");
  }
  arc.Release();
  // After a failed load any view that was set is dropped, so the result reflects success alone.
  if (gpu::Failed(hr)) gpu::SafeRelease(*out);
  return *out != nullptr;
}

bool LoadRequiredDds(gpu::Device* device, const char* name, gpu::ShaderResourceView** out, const char* note) {
  if (LoadArchiveDds(device, name, out)) return true;
  // A damaged entry has said so itself, by its name, once.
  if (DamagedEntryFile(name).empty()) DebugOutput(std::string("Failed to load ") + name + note + "\n");
  return false;
}

bool MakeTargetTexture(gpu::Device* device, uint32_t width, uint32_t height, gpu::Format format, uint32_t bindFlags,
                       gpu::RenderTargetView** rtv, gpu::ShaderResourceView** srv, gpu::UnorderedAccessView** uav,
                       gpu::Texture2D** texture) {
  if (device == nullptr || width == 0 || height == 0) return false;
  gpu::Texture2DDesc t;
  t.width = width;
  t.height = height;
  t.format = format;
  t.bindFlags = bindFlags;
  gpu::Texture2D* made = nullptr;
  if (gpu::Failed(device->CreateTexture2D(&t, nullptr, &made))) return false;
  // Each view is made only when its pointer is given. The && chain stops at the first failure.
  const bool ok = (rtv == nullptr || !gpu::Failed(device->CreateRenderTargetView(made, nullptr, rtv))) &&
                  (srv == nullptr || !gpu::Failed(device->CreateShaderResourceView(made, nullptr, srv))) &&
                  (uav == nullptr || !gpu::Failed(device->CreateUnorderedAccessView(made, nullptr, uav)));
  if (!ok) {  // nothing half made is left behind
    if (rtv != nullptr) gpu::SafeRelease(*rtv);
    if (srv != nullptr) gpu::SafeRelease(*srv);
    if (uav != nullptr) gpu::SafeRelease(*uav);
    made->Release();
    return false;
  }
  // When `texture` is given, the caller takes over this reference.
  if (texture != nullptr) *texture = made;
  else made->Release();  // the views hold it
  return true;
}
