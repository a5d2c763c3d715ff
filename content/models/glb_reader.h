#pragma once
// Reads a GLB file back the way the game's loader does (z negated, triangle order reversed) and
// checks that it keeps the conventions the loader relies on.
#include <string>
#include <vector>

#include "content/models/mesh.h"

// One primitive as the game sees it: vertices in game space, triangle list, picture reference.
struct GamePrimitive {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  std::string picture;
};

// False with the first broken convention in `error`: not a GLB, a node with a transform, a
// primitive that is not a triangle list, POSITION/NORMAL/TEXCOORD_0 not float VEC3/VEC3/VEC2 of
// one count, indices not 16/32-bit, out of range or not whole triangles, data outside its
// buffer, or a base-colour picture missing or not named by a bare file name.
bool ReadGameGlb(const std::string& path, std::vector<GamePrimitive>& out, std::string* error);
