#pragma once
// The look of each world: colours of the small parts, edge bevels and baggage shape.
#include <string>

#include "content/models/mesh.h"
#include "formats/stage_file.h"  // kWorldCount, World

enum class BaggageStyle { Crate, Parcel, MetalCase, Carton, WingedParcel, NeonBox, GemBox, Chest };

struct WorldStyle {
  float bevel;            // chamfer of the cell blocks
  float baggageBevel;
  BaggageStyle baggage;
  Vec3 arrow, arrowRim;   // one-way arrows
  Vec3 bagArrow, bagArrowRim;
  Vec3 magnet, magnetTip, magnetBase;
  Vec3 coil, springPad, springPlate;
  Vec3 beltTread, beltSlat, beltHub;
  Vec3 trim, trim2;       // baggage decorations
};

const WorldStyle& StyleOf(int world);

// Picture references (bare names; the pictures are stored under their entry names).
std::string WorldPicture(int world, const char* part);  // "mdl_w<world+1>_<part>.png"
inline const char* kIcePicture = "mdl_ice.png";
inline const char* kCharacterPicture = "__mdl_chara.png";
