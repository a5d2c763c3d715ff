#include "render/worlds/world_textures.h"

#include <string>
#include <vector>

#include "archive/file_io.h"
#include "archive/libarc.h"
#include "platform/sys/debug_output.h"
#include "render/pictures.h"

bool LoadWorldTexture(gpu::Device* device, const char* name, gpu::ShaderResourceView** out, bool report) {
  if (out == nullptr) return false;
  gpu::SafeRelease(*out);
  std::vector<uint8_t> bytes;
  {
    libarc arc;
    const std::string file = arc.Extract(name);
    if (!file.empty()) ReadWholeFile(file, bytes);
    arc.Release();
  }
  if (device != nullptr && !bytes.empty() && gpu::Succeeded(CreateDdsTexture(device, bytes.data(), bytes.size(), out)))
    return true;
  if (report) DebugOutput(std::string("Failed to load ") + name + "\n");
  return false;
}
