// Developer preview of the generated models: draws each world's models and the character's walk
// frames into PNG sheets (stages are drawn by stage play itself: marv3tool capture).
// usage: marv3_model_preview MODELDIR OUTDIR
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "archive/file_io.h"
#include "content/models/model_table.h"
#include "content/models/models.h"
#include "content/models/preview/raster.h"
#include "content/models/worlds.h"

namespace {
constexpr float kPi = 3.1415927f;
constexpr int kSuper = 2;

// Sky colours behind each world's models (top and bottom of a tile).
struct Backdrop {
  Vec3 top, bottom;
};
const Backdrop kBackdrops[kWorldCount] = {
    {{0.45f, 0.55f, 0.68f}, {0.2f, 0.26f, 0.32f}}, {{0.78f, 0.85f, 0.95f}, {0.45f, 0.55f, 0.7f}},
    {{0.55f, 0.38f, 0.25f}, {0.18f, 0.12f, 0.1f}}, {{0.5f, 0.52f, 0.55f}, {0.22f, 0.23f, 0.25f}},
    {{0.35f, 0.6f, 0.95f}, {0.8f, 0.9f, 1.0f}},    {{0.08f, 0.05f, 0.12f}, {0.02f, 0.02f, 0.04f}},
    {{0.25f, 0.3f, 0.55f}, {0.1f, 0.2f, 0.4f}},    {{0.1f, 0.35f, 0.45f}, {0.03f, 0.12f, 0.2f}}};

// The game's world matrix of a submission: RotY * RotX * RotZ * Translation, angles in degrees.
Mat4 Placement(Vec3 p, float angleZ = 0, float angleX = 0, float angleY = 0) {
  auto rad = [](float d) { return d * kPi / 180; };
  return Mat4::RotationY(rad(angleY)) * Mat4::RotationX(rad(angleX)) * Mat4::RotationZ(rad(angleZ)) *
         Mat4::Translation(p);
}

// An orbit camera around a point, as stage play's camera turns about the player.
void OrbitCamera(Canvas& c, Vec3 player, float yaw, float pitch, float zoom) {
  const Vec3 eye{std::cos(yaw) * std::cos(pitch) * zoom + player.x, std::sin(pitch) * zoom,
                 std::sin(yaw) * std::cos(pitch) * zoom + player.z};
  const Vec3 target{player.x, player.y, player.z};
  c.SetCamera(Mat4::LookToLH(eye, target - eye, {0, 1, 0}),
              Mat4::PerspectiveFovLH(0.87266463f, static_cast<float>(c.width()) / c.height(), 1, 1000));
}

class Preview {
 public:
  Preview(const std::string& models, const std::string& out) : lib_(models), out_(out) {}
  bool ok = true;

  const LoadedModel* Model(int handle) {
    std::string error;
    const LoadedModel* m = lib_.Get(ModelTableName(handle), &error);
    if (!m) {
      std::fprintf(stderr, "%s\n", error.c_str());
      ok = false;
    }
    return m;
  }

  void Save(const Canvas& c, const std::string& name) {
    const Picture p = c.Resolve(kSuper);
    const std::vector<uint8_t> png = EncodePng(p);
    if (!WriteFileAtomic(out_ + "/" + name, png.data(), png.size(), "preview")) ok = false;
  }

  // Every model of a world block, one per tile, with a floor block under the standing ones; the
  // last tile shows the character at rest.
  void Sheet(int world) {
    const int cols = 5, rows = 4, tw = 300, th = 240;
    Picture sheet(cols * tw, rows * th);
    for (int slot = SLOT_BLOCK; slot <= kWorldBlockSize; ++slot) {
      Canvas c(tw * kSuper, th * kSuper);
      c.Clear(kBackdrops[world].top, kBackdrops[world].bottom);
      const bool resting = slot == kWorldBlockSize;
      const int handle = resting ? kRestingModel : WorldEntry(world, slot);
      if (ModelTableName(handle).empty()) continue;
      const bool standing = slot >= SLOT_ARROW_UP && slot <= SLOT_BAGGAGE;
      const bool character = resting || slot == SLOT_WALK_FRAME;
      const bool marker = slot == SLOT_GOAL_MARKER;
      const float y = (standing || character) ? 12.0f : marker ? 19.0f : 0.0f;
      OrbitCamera(c, {0, y * 0.6f + 2, 0}, 6.245f - 0.45f, -0.7f, -42);
      if (standing || character || marker) {
        if (const LoadedModel* m = Model(WorldEntry(world, SLOT_BLOCK))) c.Draw(*m, Placement({0, 0, 0}));
      }
      if (marker)
        if (const LoadedModel* m = Model(WorldEntry(world, SLOT_BAGGAGE))) c.Draw(*m, Placement({0, 12, 0}));
      if (const LoadedModel* m = Model(handle)) c.Draw(*m, Placement({0, y, 0}), slot == SLOT_ICE ? 0.7f : 1.0f);
      const Picture tile = c.Resolve(kSuper);
      const int ox = ((slot - 1) % cols) * tw, oy = ((slot - 1) / cols) * th;
      for (int j = 0; j < th; ++j)
        for (int i = 0; i < tw; ++i) sheet.At(ox + i, oy + j) = (i == 0 || j == 0) ? Vec3{} : tile.At(i, j);
    }
    const std::vector<uint8_t> png = EncodePng(sheet);
    if (!WriteFileAtomic(out_ + "/models_w" + std::to_string(world + 1) + ".png", png.data(), png.size(), "preview"))
      ok = false;
  }

  // The character at rest and in its twelve walk frames, seen from the side and from the
  // default camera.
  void Walk() {
    std::vector<int> frames = {kRestingModel};
    frames.insert(frames.end(), kWalkFrameModels.begin(), kWalkFrameModels.end());
    const int tw = 120, th = 170, count = int(frames.size());
    Picture sheet(count * tw, 2 * th);
    for (int view = 0; view < 2; ++view)
      for (int i = 0; i < count; ++i) {
        Canvas c(tw * kSuper, th * kSuper);
        c.Clear({0.8f, 0.82f, 0.85f}, {0.55f, 0.57f, 0.6f});
        if (view == 0) OrbitCamera(c, {0, 14, 0}, 6.245f, -0.12f, -30);
        else OrbitCamera(c, {0, 13, 0}, 6.245f + 0.9f, -0.82899976f, -40);
        if (const LoadedModel* m = Model(WorldEntry(WORLD_BRICK_STREET, SLOT_BLOCK))) c.Draw(*m, Placement({0, 0, 0}));
        if (const LoadedModel* m = Model(frames[size_t(i)])) c.Draw(*m, Placement({0, 12, 0}));
        const Picture tile = c.Resolve(kSuper);
        for (int y = 0; y < th; ++y)
          for (int x = 0; x < tw; ++x) sheet.At(i * tw + x, view * th + y) = x == 0 ? Vec3{} : tile.At(x, y);
      }
    const std::vector<uint8_t> png = EncodePng(sheet);
    if (!WriteFileAtomic(out_ + "/walk.png", png.data(), png.size(), "preview")) ok = false;
  }

 private:
  ModelLibrary lib_;
  std::string out_;
};
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: marv3_model_preview MODELDIR OUTDIR\n");
    return 2;
  }
  Preview p(argv[1], argv[2]);
  for (int w = 0; w < kWorldCount; ++w) p.Sheet(w);
  p.Walk();
  return p.ok ? 0 : 1;
}
