#pragma once
// The procedural textures of the Scrap and Ice and Snow worlds, by file name.
#include <string>
#include <vector>

#include "content/textures/dds_writer.h"

// The faces of the texture `name` (one, or six for a cube); empty for an unknown name.
std::vector<RgbaImage> PaintWorldTexture(const std::string& name);

// Every name PaintWorldTexture knows.
const std::vector<std::string>& WorldTextureNames();
