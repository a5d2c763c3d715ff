#pragma once
// Textures of the world units from the data archive.
#include "platform/gpu/gpu.h"

// Extracts the DDS file `name` from the archive, makes it a texture and view in its own format
// and releases the extraction. False (the view left empty) when the file is missing or unreadable;
// with `report`, "Failed to load <name>\n" goes to the debug output.
bool LoadWorldTexture(gpu::Device* device, const char* name, gpu::ShaderResourceView** out, bool report = true);
