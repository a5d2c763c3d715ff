#pragma once
// Painted surfaces of the worlds' blocks and baggage; one picture covers one 12-unit face.
#include "content/models/picture.h"

inline constexpr int kSurfacePixels = 128;

enum class Surface { Side, Top, Goal, Cracked, CrateSide, CrateTop };
inline constexpr Surface kSurfaces[] = {Surface::Side,    Surface::Top,       Surface::Goal,
                                        Surface::Cracked, Surface::CrateSide, Surface::CrateTop};
const char* SurfaceName(Surface s);  // the part of the picture reference

Picture PaintSurface(int world, Surface s);
Picture PaintIce();
