// Developer view of stages with the generated models: each stage from the camera stage play
// starts with, and from high above its middle, into PNG pictures.
// usage: marv3_stage_preview MODELDIR OUTDIR STAGE.txt...
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "archive/file_io.h"
#include "content/models/model_table.h"
#include "content/models/preview/raster.h"
#include "formats/stage_text.h"

namespace {

// Canvases are kSuper times 960 × 540, and Resolve gets the same factor when a picture is saved.
constexpr int kSuper = 2;

// Sky colours behind each world (top and bottom of the picture).
const Vec3 kSky[kWorldCount][2] = {
    {{0.45f, 0.55f, 0.68f}, {0.2f, 0.26f, 0.32f}}, {{0.78f, 0.85f, 0.95f}, {0.45f, 0.55f, 0.7f}},
    {{0.55f, 0.38f, 0.25f}, {0.18f, 0.12f, 0.1f}}, {{0.5f, 0.52f, 0.55f}, {0.22f, 0.23f, 0.25f}},
    {{0.35f, 0.6f, 0.95f}, {0.8f, 0.9f, 1.0f}},    {{0.08f, 0.05f, 0.12f}, {0.02f, 0.02f, 0.04f}},
    {{0.25f, 0.3f, 0.55f}, {0.1f, 0.2f, 0.4f}},    {{0.1f, 0.35f, 0.45f}, {0.03f, 0.12f, 0.2f}}};

// An orbit camera as stage play sets it: yaw and pitch in radians, zoom the (negative) distance.
void Orbit(Canvas& c, Vec3 target, float yaw, float pitch, float zoom) {
  // The eye sits on a sphere around the target. With a negative zoom, yaw 6.245 and pitch −0.829,
  // a zoom of −150 puts it at about (−101, +111, +4) from the target.
  const Vec3 eye{std::cos(yaw) * std::cos(pitch) * zoom + target.x, std::sin(pitch) * zoom + target.y,
                 std::sin(yaw) * std::cos(pitch) * zoom + target.z};
  // A field of view of 0.8727 rad (50°), the canvas aspect, and near and far planes at 1 and 2000.
  c.SetCamera(Mat4::LookToLH(eye, target - eye, {0, 1, 0}),
              Mat4::PerspectiveFovLH(0.87266463f, static_cast<float>(c.width()) / c.height(), 1, 2000));
}

class StageView {
 public:
  explicit StageView(const std::string& models) : lib_(models) {}
  // Cleared by the first failed model load or write, and never set back.
  bool ok = true;

  void Draw(Canvas& c, const StageImage& s) {
    struct Late {
      const LoadedModel* model;
      Vec3 p;
    };
    std::vector<Late> seeThrough;
    // A negative index marks a see-through model, which is queued and drawn after everything else
    // at 0.6; indexes that DrawsModel rejects, and models that fail to load, are skipped.
    auto put = [&](int r, Vec3 p) {
      if (!DrawsModel(r)) return;
      const LoadedModel* m = Model(r < 0 ? -r : r);
      if (m == nullptr) return;
      if (r < 0) seeThrough.push_back({m, p});
      else c.Draw(*m, Mat4::Translation(p));
    };
    const int w = s.world;
    for (int row = 0; row < kGridSize; ++row)
      for (int col = 0; col < kGridSize; ++col) {
        // Rows map to x and columns to z, 12 units per cell. The layers are 12 apart in y, from
        // the ground at −12 to block3 at 48, and wall and baggage share 12.
        const float x = row * 12.0f, z = col * 12.0f;
        put(CellModelIndex(w, s.ground[row][col], 0), {x, -12, z});
        put(CellModelIndex(w, s.floor[row][col], 1), {x, 0, z});
        put(CellModelIndex(w, s.wall[row][col], 0), {x, 12, z});
        put(CellModelIndex(w, s.baggage[row][col], 2), {x, 12, z});
        put(CellModelIndex(w, s.block1[row][col], 0), {x, 24, z});
        put(CellModelIndex(w, s.block2[row][col], 0), {x, 36, z});
        put(CellModelIndex(w, s.block3[row][col], 0), {x, 48, z});
      }
    // Handle 0 is drawn at the start cell, only when that cell lies inside the grid.
    if (InGrid(s.startRow, s.startColumn))
      if (const LoadedModel* m = Model(0)) c.Draw(*m, Mat4::Translation({s.startRow * 12.0f, 12, s.startColumn * 12.0f}));
    // Drawn last so that they blend over the opaque models already on the canvas.
    for (const Late& l : seeThrough) c.Draw(*l.model, Mat4::Translation(l.p), 0.6f);
  }

  void Save(const Canvas& c, const std::string& path) {
    const std::vector<uint8_t> png = EncodePng(c.Resolve(kSuper));
    // A failed write only clears ok; later pictures are still attempted, and main's exit code
    // reports the failure.
    if (!WriteFileAtomic(path, png.data(), png.size(), "preview")) ok = false;
  }

 private:
  const LoadedModel* Model(int handle) {
    std::string error;
    const LoadedModel* m = lib_.Get(ModelTableName(handle), &error);
    // Only the first failure is printed: once ok is false, later missing models return null
    // silently.
    if (m == nullptr && ok) {
      std::fprintf(stderr, "%s\n", error.c_str());
      ok = false;
    }
    return m;
  }
  ModelLibrary lib_;
};

bool ReadText(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  text = ss.str();
  // Reading goes through rdbuf, so in's state reflects only whether the file opened.
  return static_cast<bool>(in);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: marv3_stage_preview MODELDIR OUTDIR STAGE.txt...\n");
    return 2;
  }
  StageView view(argv[1]);
  const std::string out = argv[2];
  for (int k = 3; k < argc; ++k) {
    std::string text, error;
    StageImage s{};
    // An empty error is reported as "cannot read".
    if (!ReadText(argv[k], text) || !ParseStageText(text, s, &error)) {
      std::fprintf(stderr, "%s: %s\n", argv[k], error.empty() ? "cannot read" : error.c_str());
      return 1;
    }
    std::string name = argv[k];
    // Drops the folder and everything from the first dot: "dir/s1.txt" becomes "s1".
    name = name.substr(name.find_last_of('/') + 1);
    name = name.substr(0, name.find('.'));
    // The world is clamped only to pick the sky; Draw still uses s.world as parsed.
    const int w = std::clamp<int>(s.world, 0, kWorldCount - 1);
    // From the start camera of stage play.
    Canvas start(960 * kSuper, 540 * kSuper);
    start.Clear(kSky[w][0], kSky[w][1]);
    // The target is the start cell at wall height (y = 12).
    Orbit(start, {s.startRow * 12.0f, 12, s.startColumn * 12.0f}, 6.245f, -0.82899976f, -150);
    view.Draw(start, s);
    view.Save(start, out + "/" + name + ".png");
    // From high above the middle of the floor, the same side.
    int top = kGridSize, bottom = 0, left = kGridSize, right = 0;
    // Bounding box of the cells that have a floor or ground; a stage with neither gets no view
    // from above.
    for (int r = 0; r < kGridSize; ++r)
      for (int c = 0; c < kGridSize; ++c)
        if (s.floor[r][c] != 0 || s.ground[r][c] != 0)
          top = std::min(top, r), bottom = std::max(bottom, r), left = std::min(left, c), right = std::max(right, c);
    if (bottom < top) continue;
    // The box's longer side in units: rows 2..9 give (7 + 1) × 12 = 96, and the camera then stands
    // 120 away.
    const float span = static_cast<float>(std::max(bottom - top, right - left) + 1) * 12.0f;
    Canvas above(960 * kSuper, 540 * kSuper);
    above.Clear(kSky[w][0], kSky[w][1]);
    // (top + bottom) × 6 is the box's middle in units, since cells are 12 apart; the pitch of −1.2
    // looks down more steeply than the start view.
    Orbit(above, {(top + bottom) * 6.0f, 0, (left + right) * 6.0f}, 6.245f, -1.2f, -span * 1.25f);
    view.Draw(above, s);
    view.Save(above, out + "/" + name + "_above.png");
  }
  // Nonzero when any model failed to load or any picture failed to write.
  return view.ok ? 0 : 1;
}
