#pragma once
// The world effects' DDS textures, made from code: noise, masks, glows and a cube map, all
// R8G8B8A8 with one mip.
#include <cstdint>
#include <string>
#include <vector>

// The DDS file image of the texture `name` ("spark.dds", "dark_cubemap.dds", ...); empty for a
// name this generator does not make.
std::vector<uint8_t> MakeWorldTexture(const std::string& name);
// The names it makes.
const std::vector<std::string>& WorldTextureNames();
