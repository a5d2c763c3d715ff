#pragma once
// Writes a model as binary glTF the way the game's loader reads it: one mesh whose primitives are
// triangle lists with float POSITION, NORMAL and TEXCOORD_0 in one interleaved 32-byte view,
// 16- or 32-bit indices, one node without a transform, and per primitive a material whose
// base-colour texture names its picture by a bare file name. The file's axes are glTF's: z is
// negated and every triangle's order reversed on the way out (the loader undoes both).
#include <cstdint>
#include <string>
#include <vector>

#include "content/models/mesh.h"

std::vector<uint8_t> EncodeGlb(const Model& model, const std::string& name);
