#pragma once
// The procedural textures of the worlds, by file name.
#include <string>
#include <vector>

#include "content/textures/dds_writer.h"

// The texture `name`; no images for an unknown name.
RgbaTexture PaintTexture(const std::string& name);

// Every name PaintTexture knows.
const std::vector<std::string>& TextureNames();
