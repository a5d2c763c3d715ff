/*
 * Produces the archive files for every model. Each named table entry is built and encoded as GLB
 * under its table name, and the picture names its primitives use are collected. Every world
 * surface, each world's parts palette, the ice picture and the character palette are then painted
 * into a map keyed by picture name. The run fails if a palette has more than 64 colours or a
 * referenced name has no painting. Only referenced pictures are written, once each, in sorted name
 * order, after all the models.
 */
#include "content/models/generate.h"

#include <map>
#include <set>

#include "content/models/glb_writer.h"
#include "content/models/model_table.h"
#include "content/models/models.h"
#include "content/models/picture.h"
#include "content/models/textures.h"
#include "content/models/worlds.h"
#include "platform/texio/image_name.h"

namespace {
Palette WorldParts(int world) { return Palette(WorldPicture(world, "parts")); }

// worldParts is indexed by the entry's world, so it must hold one palette per world.
Model BuildEntry(int entry, std::vector<Palette>& worldParts, Palette& characterParts) {
  if (IsCharacterModel(entry)) return BuildCharacter(WalkFrameOfEntry(entry), characterParts);
  const int world = WorldOfEntry(entry), slot = SlotOfEntry(entry);
  if (slot == SLOT_GOAL_MARKER) return BuildGoalMarker(worldParts[world]);
  return BuildWorldModel(world, slot, worldParts[world]);
}
}  // namespace

bool GenerateModelFiles(std::vector<GeneratedFile>& out, std::string* error) {
  std::vector<Palette> parts;
  for (int w = 0; w < kWorldCount; ++w) parts.push_back(WorldParts(w));
  Palette character(kCharacterPicture);

  std::set<std::string> referenced;
  for (int entry = 0; entry < kModelTableSize; ++entry) {
    const std::string name = ModelTableName(entry);
    if (name.empty()) continue;
    const Model model = BuildEntry(entry, parts, character);
    for (const Primitive& p : model.primitives) referenced.insert(p.picture);
    // The GLB's internal name is the table name without its last four characters.
    out.push_back({name, EncodeGlb(model, name.substr(0, name.size() - 4))});
  }

  // Painting, the palette size check and rendering all happen after every model has taken its
  // swatches from the palettes.
  std::map<std::string, Picture> pictures;
  for (int w = 0; w < kWorldCount; ++w) {
    for (Surface s : kSurfaces) pictures[WorldPicture(w, SurfaceName(s))] = PaintSurface(w, s);
    pictures[parts[w].reference()] = parts[w].Render();
  }
  pictures[kIcePicture] = PaintIce();
  pictures[character.reference()] = character.Render();
  std::vector<const Palette*> palettes;
  for (const Palette& p : parts) palettes.push_back(&p);
  palettes.push_back(&character);
  for (const Palette* p : palettes)
    if (p->size() > 64) {
      if (error) *error = "too many colours in " + p->reference();
      return false;
    }

  for (const std::string& ref : referenced) {
    auto it = pictures.find(ref);
    if (it == pictures.end()) {
      if (error) *error = "no picture painted for " + ref;
      return false;
    }
    out.push_back({MapImageNameForHdr(ref), EncodePictureEntry(ref, it->second)});
  }
  return true;
}
