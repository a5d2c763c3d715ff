#pragma once
// The procedural textures of the world units, by file name.
#include <string>
#include <vector>

#include "content/textures/dds_writer.h"

// The texture `name` (one image, or six for a cube); no images for an unknown name.
RgbaTexture PaintWorldTexture(const std::string& name);

// Every name PaintWorldTexture knows.
const std::vector<std::string>& WorldTextureNames();
