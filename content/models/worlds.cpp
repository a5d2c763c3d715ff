#include "content/models/worlds.h"

#include "formats/worlds.h"

namespace {
const WorldStyle kStyles[kWorldCount] = {
    // Brick Street: red brick, grey pavers, wooden crates, yellow road paint.
    {0.45f, 0.45f, BaggageStyle::Crate,
     {1.0f, 0.82f, 0.15f}, {0.18f, 0.14f, 0.1f}, {1.0f, 0.84f, 0.2f}, {0.16f, 0.09f, 0.04f},
     {0.86f, 0.12f, 0.1f}, {0.85f, 0.86f, 0.9f}, {0.35f, 0.33f, 0.32f},
     {0.72f, 0.74f, 0.78f}, {0.9f, 0.2f, 0.15f}, {0.3f, 0.3f, 0.32f},
     {0.16f, 0.15f, 0.15f}, {0.95f, 0.78f, 0.2f}, {0.55f, 0.56f, 0.6f},
     {0.45f, 0.28f, 0.14f}, {0.3f, 0.18f, 0.08f}},
    // Ice and Snow: snow blocks, soft bevels, red gift parcels, deep blue arrows.
    {1.0f, 0.9f, BaggageStyle::Parcel,
     {0.12f, 0.35f, 0.85f}, {0.9f, 0.96f, 1.0f}, {1.0f, 1.0f, 1.0f}, {0.55f, 0.05f, 0.08f},
     {0.85f, 0.1f, 0.15f}, {0.9f, 0.92f, 0.96f}, {0.62f, 0.74f, 0.86f},
     {0.75f, 0.8f, 0.88f}, {0.15f, 0.45f, 0.9f}, {0.5f, 0.6f, 0.72f},
     {0.28f, 0.34f, 0.45f}, {0.92f, 0.96f, 1.0f}, {0.65f, 0.72f, 0.8f},
     {0.97f, 0.97f, 0.95f}, {0.98f, 0.85f, 0.3f}},
    // Scrap: rusty plates, hazard yellow, olive metal cases.
    {0.2f, 0.3f, BaggageStyle::MetalCase,
     {1.0f, 0.78f, 0.05f}, {0.08f, 0.08f, 0.08f}, {1.0f, 0.78f, 0.05f}, {0.08f, 0.08f, 0.08f},
     {0.8f, 0.15f, 0.1f}, {0.75f, 0.76f, 0.78f}, {0.3f, 0.28f, 0.26f},
     {0.55f, 0.56f, 0.58f}, {1.0f, 0.78f, 0.05f}, {0.25f, 0.24f, 0.23f},
     {0.13f, 0.12f, 0.12f}, {1.0f, 0.78f, 0.05f}, {0.42f, 0.4f, 0.38f},
     {0.2f, 0.2f, 0.19f}, {1.0f, 0.78f, 0.05f}},
    // Abandoned Houses: plaster and boards, chalk marks, cardboard boxes.
    {0.35f, 0.25f, BaggageStyle::Carton,
     {0.95f, 0.95f, 0.9f}, {0.25f, 0.22f, 0.2f}, {0.95f, 0.95f, 0.9f}, {0.3f, 0.22f, 0.14f},
     {0.7f, 0.16f, 0.12f}, {0.78f, 0.78f, 0.76f}, {0.42f, 0.38f, 0.33f},
     {0.55f, 0.5f, 0.45f}, {0.78f, 0.3f, 0.2f}, {0.3f, 0.27f, 0.25f},
     {0.2f, 0.18f, 0.17f}, {0.72f, 0.66f, 0.55f}, {0.48f, 0.44f, 0.4f},
     {0.85f, 0.78f, 0.58f}, {0.5f, 0.38f, 0.25f}},
    // Sky: white marble with gold, pale blue tiles, winged parcels.
    {0.7f, 0.7f, BaggageStyle::WingedParcel,
     {1.0f, 0.76f, 0.2f}, {0.98f, 0.98f, 1.0f}, {0.15f, 0.38f, 0.92f}, {0.95f, 0.97f, 1.0f},
     {0.2f, 0.45f, 0.95f}, {1.0f, 0.85f, 0.35f}, {0.9f, 0.9f, 0.94f},
     {1.0f, 0.85f, 0.4f}, {0.3f, 0.6f, 1.0f}, {0.85f, 0.85f, 0.9f},
     {0.55f, 0.7f, 0.95f}, {1.0f, 1.0f, 1.0f}, {1.0f, 0.82f, 0.35f},
     {1.0f, 0.8f, 0.3f}, {0.86f, 0.93f, 1.0f}},
    // Dark Zone: black stone, neon cyan and magenta lines, orange-edged boxes.
    {0.25f, 0.25f, BaggageStyle::NeonBox,
     {0.2f, 1.0f, 0.95f}, {0.04f, 0.04f, 0.08f}, {1.0f, 0.6f, 0.1f}, {0.05f, 0.04f, 0.06f},
     {0.95f, 0.15f, 0.55f}, {0.3f, 1.0f, 0.95f}, {0.14f, 0.12f, 0.18f},
     {0.45f, 0.4f, 0.6f}, {0.2f, 1.0f, 0.95f}, {0.12f, 0.1f, 0.16f},
     {0.08f, 0.07f, 0.1f}, {0.95f, 0.2f, 0.85f}, {0.25f, 0.22f, 0.3f},
     {1.0f, 0.55f, 0.08f}, {0.95f, 0.2f, 0.85f}},
    // Crystal Palace: pale crystal blocks, wide facets, amethyst gem boxes, rose arrows.
    {1.2f, 1.4f, BaggageStyle::GemBox,
     {0.95f, 0.3f, 0.65f}, {1.0f, 0.95f, 1.0f}, {1.0f, 0.9f, 0.45f}, {0.35f, 0.12f, 0.45f},
     {0.95f, 0.3f, 0.65f}, {0.85f, 0.95f, 1.0f}, {0.7f, 0.72f, 0.9f},
     {0.9f, 0.92f, 1.0f}, {0.95f, 0.3f, 0.65f}, {0.6f, 0.62f, 0.8f},
     {0.45f, 0.42f, 0.68f}, {0.92f, 0.95f, 1.0f}, {0.95f, 0.8f, 0.4f},
     {1.0f, 0.45f, 0.75f}, {0.98f, 0.88f, 0.5f}},
    // Underwater: sandstone with algae, sand, coral arrows, treasure chests.
    {0.8f, 0.5f, BaggageStyle::Chest,
     {1.0f, 0.45f, 0.32f}, {0.98f, 0.94f, 0.85f}, {1.0f, 0.86f, 0.35f}, {0.3f, 0.16f, 0.08f},
     {0.85f, 0.2f, 0.15f}, {0.85f, 0.88f, 0.86f}, {0.4f, 0.48f, 0.44f},
     {0.6f, 0.68f, 0.62f}, {1.0f, 0.45f, 0.32f}, {0.35f, 0.42f, 0.38f},
     {0.2f, 0.3f, 0.3f}, {0.95f, 0.9f, 0.75f}, {0.55f, 0.62f, 0.58f},
     {0.95f, 0.75f, 0.25f}, {0.2f, 0.12f, 0.05f}},
};
}  // namespace

const WorldStyle& StyleOf(int world) { return kStyles[IsWorld(world) ? world : WORLD_BRICK_STREET]; }

std::string WorldPicture(int world, const char* part) {
  return "mdl_w" + std::to_string(world + 1) + "_" + part + ".png";
}
