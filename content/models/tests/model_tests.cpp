/*
 * Google Test checks for the model table, the picture-name mapping and the staged GLB files. The
 * StagedModels fixture reads every non-empty table entry once per suite into static maps keyed by
 * table index. Its tests then check windings and normals, that the referenced pictures exist and
 * decode, per-slot bounding boxes, arrow shapes, and that the character's walk frames differ. The
 * generator test rebuilds every file in memory and requires byte equality with the staging folder.
 */
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "archive/file_io.h"
#include "content/models/generate.h"
#include "content/models/glb_reader.h"
#include "content/models/model_table.h"
#include "content/models/models.h"
#include "content/models/picture.h"
#include "game/puzzle/puzzle.h"
#include "platform/texio/image_name.h"

namespace {
// The trailing slash lets table names be appended directly.
const std::string kStaging = std::string(MARV3_MODEL_STAGING) + "/";
constexpr float kEps = 1e-3f;

// The box starts inverted so the first vertex sets both corners. A model with no vertices leaves
// it inverted.
struct Box3 {
  Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
};

Box3 BoundsOf(const std::vector<GamePrimitive>& prims) {
  Box3 b;
  for (const GamePrimitive& p : prims)
    for (const Vertex& v : p.vertices) {
      b.lo = {std::min(b.lo.x, v.position.x), std::min(b.lo.y, v.position.y), std::min(b.lo.z, v.position.z)};
      b.hi = {std::max(b.hi.x, v.position.x), std::max(b.hi.y, v.position.y), std::max(b.hi.z, v.position.z)};
    }
  return b;
}

// Non-character entries repeat every 20 from 10. For example, 151 gives (151 − 10) % 20 = 1, the
// same slot as entry 11.
int SlotOf(int entry) { return IsCharacterModel(entry) ? -1 : (entry - 10) % 20; }

// Every non-empty entry of the table, read from the staging folder as the game reads it.
class StagedModels : public testing::Test {
 protected:
  // gtest runs this once before the suite's first test. `models_[j]` is inserted before the read,
  // so an entry that fails still appears in models_ as well as in errors_.
  static void SetUpTestSuite() {
    for (int j = 0; j < kModelTableSize; ++j) {
      const std::string name = ModelTableName(j);
      if (name.empty()) continue;
      std::string error;
      if (!ReadGameGlb(kStaging + name, models_[j], &error)) errors_[j] = error;
    }
  }
  // Static, so every test in the suite shares one read of the staging folder.
  static std::map<int, std::vector<GamePrimitive>> models_;
  static std::map<int, std::string> errors_;
};
std::map<int, std::vector<GamePrimitive>> StagedModels::models_;
std::map<int, std::string> StagedModels::errors_;
}  // namespace

TEST(ModelTable, NamesHandlesAndEmptyEntries) {
  const std::map<int, std::string> named = {
      {0, "chara.glb"},         {1, "chara01.glb"},          {10, "chara10.glb"},           {11, "_wall1.glb"},
      {12, "_wall1place.glb"},  {14, "_wallice.glb"},        {15, "_wall1allow_right.glb"}, {18, "_wall1allow_up.glb"},
      {20, "chara11.glb"},      {26, "_block1allow_none.glb"}, {27, "place.glb"},           {28, "_wall1width.glb"},
      {29, "_wall1height.glb"}, {30, "chara12.glb"},         {31, "_wall2.glb"},            {151, "_wall8.glb"},
      {164, "_block8allow_up.glb"}, {165, "_wall8magnet.glb"}, {169, "_wall8height.glb"}};
  // Sample names are pinned first. The loop then bounds every name by kModelNameMax and requires
  // each non-empty name to be unique.
  for (const auto& [j, name] : named) EXPECT_EQ(ModelTableName(j), name) << j;
  std::set<int> empty;
  std::set<std::string> names;
  for (int j = 0; j < kModelTableSize; ++j) {
    const std::string name = ModelTableName(j);
    EXPECT_LE(name.size(), static_cast<size_t>(kModelNameMax));
    if (name.empty()) empty.insert(j);
    else EXPECT_TRUE(names.insert(name).second) << name;
  }
  std::set<int> expected = {34, 40, 47, 50};
  // Worlds 1 to 7 each have four empty entries at these slots. For example, world 1 gives 34, 40,
  // 47 and 50.
  for (int w = 1; w < 8; ++w)
    for (int slot : {4, 10, 17, 20}) expected.insert(10 + 20 * w + slot);
  EXPECT_EQ(empty, expected);
  // Indices outside the table give an empty name instead of failing.
  EXPECT_EQ(ModelTableName(-1), "");
  EXPECT_EQ(ModelTableName(kModelTableSize), "");
  for (int j : {0, 1, 5, 10, 20, 30}) EXPECT_TRUE(IsCharacterModel(j)) << j;
  for (int j : {11, 21, 31, 40, 170}) EXPECT_FALSE(IsCharacterModel(j)) << j;
}

TEST(ModelTable, CellModelIndexPerWorld) {
  struct Case {
    int world, code, kind, result;
  };
  // Each case is world, code and kind, followed by the expected handle. A result of 0 means no
  // model. The DrawsModel checks below show that negative handles still draw, while 0 and the
  // empty entry 50 do not.
  const Case cases[] = {
      {0, 1, 1, 11},    {0, 2, 1, 12},    {0, 4, 1, -14},   {0, 14, 1, 10},  {0, 3, 0, -11},   {0, 1, 2, 26},
      {7, 1, 1, 151},   {7, 2, 0, 165},   {7, 3, 0, -151},  {7, 4, 1, -14},  {7, 16, 0, -27},  {7, 5, 2, 164},
      {3, 10, 1, 88},   {3, 11, 1, 89},   {3, 18, 1, 88},   {3, 17, 1, 71},  {3, 15, 1, 86},   {3, 9, 0, 71},
      {0, 19, 1, 0},    {0, 6, 2, 0},     {0, 18, 0, 0},    {0, -1, 1, 0},   {0, 1, 3, 0},     {2, 0, 1, 50},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CellModelIndex(c.world, c.code, c.kind), c.result) << c.world << " " << c.code << " " << c.kind;
  EXPECT_FALSE(DrawsModel(0));
  EXPECT_FALSE(DrawsModel(50));
  EXPECT_TRUE(DrawsModel(-14));
  EXPECT_TRUE(DrawsModel(151));
}

TEST(Pictures, EntryNamesFollowTheLoadersRule) {
  EXPECT_EQ(MapImageNameForHdr("stageclear.png"), "stageclear.hdr");
  EXPECT_EQ(MapImageNameForHdr("photo.JPG"), "photo.hdr");
  EXPECT_EQ(MapImageNameForHdr("__star.png"), "__star.png");
  EXPECT_EQ(MapImageNameForHdr("__sky.jpeg"), "__sky.png");
  EXPECT_EQ(MapImageNameForHdr("noise.dds"), "noise.dds");
  EXPECT_EQ(MapImageNameForHdr("plain"), "plain");
  EXPECT_TRUE(PictureEntryIsPng("__star.png"));
  EXPECT_FALSE(PictureEntryIsPng("a__b.png"));
}

TEST_F(StagedModels, EveryEntryIsAGlbTheLoaderTakes) {
  // Read errors are reported without stopping, so every broken entry is listed in one run.
  for (const auto& [j, error] : errors_) ADD_FAILURE() << ModelTableName(j) << ": " << error;
  for (const auto& [j, prims] : models_) {
    ASSERT_FALSE(prims.empty()) << ModelTableName(j);
    double volume = 0;
    for (const GamePrimitive& p : prims) {
      ASSERT_FALSE(p.indices.empty()) << ModelTableName(j);
      // Unit normals and an agreement of cos > 0.99 (about 8°) between the face's cross product
      // and its vertex normal confirm the winding survived the loader's flips.
      for (const Vertex& v : p.vertices) ASSERT_NEAR(Length(v.normal), 1.0f, 1e-3f) << ModelTableName(j);
      for (size_t i = 0; i < p.indices.size(); i += 3) {
        const Vertex& a = p.vertices[p.indices[i]];
        const Vertex& b = p.vertices[p.indices[i + 1]];
        const Vertex& c = p.vertices[p.indices[i + 2]];
        const Vec3 n = Cross(b.position - a.position, c.position - a.position);
        // Front faces keep their normals through the axis and order flips.
        ASSERT_GT(Dot(Normalize(n), a.normal), 0.99f) << ModelTableName(j) << " triangle " << i / 3;
        // The triple product over 6 is the signed volume of the tetrahedron formed by the origin
        // and the triangle. Summed over a closed mesh, the total is positive only when the faces
        // wind outward.
        volume += Dot(a.position, Cross(b.position, c.position)) / 6.0;
      }
    }
    EXPECT_GT(volume, 0.0) << ModelTableName(j) << ": the solids face outward";
  }
}

// Collects each distinct picture reference, then requires its mapped entry to exist in staging.
// The name must choose the reader the bytes need: "__" gives a non-HDR PNG and anything else gives
// an HDR image. Both kinds must be at least 8×8.
TEST_F(StagedModels, PicturesExistAndOpenWithTheReaderTheirNameChooses) {
  std::set<std::string> refs;
  for (const auto& [j, prims] : models_)
    for (const GamePrimitive& p : prims) refs.insert(p.picture);
  ASSERT_FALSE(refs.empty());
  for (const std::string& ref : refs) {
    const std::string entry = MapImageNameForHdr(ref);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadWholeFile(kStaging + entry, bytes)) << ref << " -> " << entry;
    const int size = static_cast<int>(bytes.size());
    int w = 0, h = 0, n = 0;
    if (ref.rfind("__", 0) == 0) {
      EXPECT_EQ(entry.substr(entry.size() - 4), ".png");
      EXPECT_FALSE(stbi_is_hdr_from_memory(bytes.data(), size)) << entry;
      // Four channels are requested only to prove the image decodes. The pixels themselves are
      // discarded.
      stbi_uc* data = stbi_load_from_memory(bytes.data(), size, &w, &h, &n, 4);
      EXPECT_NE(data, nullptr) << entry;
      stbi_image_free(data);
    } else {
      // Only names that start with "__" may contain it: the loader picks the PNG reader for any.
      EXPECT_EQ(ref.find("__"), std::string::npos) << ref;
      EXPECT_EQ(entry.substr(entry.size() - 4), ".hdr");
      EXPECT_TRUE(stbi_is_hdr_from_memory(bytes.data(), size)) << entry;
      float* data = stbi_loadf_from_memory(bytes.data(), size, &w, &h, &n, 4);
      EXPECT_NE(data, nullptr) << entry;
      stbi_image_free(data);
    }
    EXPECT_GE(w, 8) << entry;
    EXPECT_GE(h, 8) << entry;
  }
}

// Every model must stay inside the 12-unit cell centred on the origin in x and z. Each group of
// slots then pins its own height range.
TEST_F(StagedModels, ModelsFitTheirCells) {
  auto within = [](float v, float lo, float hi) { return v >= lo - kEps && v <= hi + kEps; };
  float tallest = 0.0f;
  for (const auto& [j, prims] : models_) {
    const Box3 b = BoundsOf(prims);
    const std::string name = ModelTableName(j);
    const int slot = SlotOf(j);
    EXPECT_TRUE(within(b.lo.x, -6, 6) && within(b.hi.x, -6, 6) && within(b.lo.z, -6, 6) && within(b.hi.z, -6, 6))
        << name << " leaves its cell";
    // Characters stand at kCharacterFeet, and their height above it may not exceed kBodyHeight.
    // The check after the loop bounds that height from below as well.
    if (slot == -1) {
      EXPECT_NEAR(b.lo.y, kCharacterFeet, kEps) << name << " stands on the floor";
      EXPECT_TRUE(within(b.hi.y, 6, 10)) << name;
      // The body the rules keep clear of baggage is as tall as the character is drawn.
      EXPECT_LE(b.hi.y - kCharacterFeet, kBodyHeight) << name;
      tallest = std::max(tallest, b.hi.y - kCharacterFeet);
    } else if (slot == SLOT_BLOCK || slot == SLOT_GOAL || slot == SLOT_CRACKED || slot == SLOT_ICE) {
      EXPECT_NEAR(b.lo.y, -6, kEps) << name;
      EXPECT_NEAR(b.hi.y, 6, kEps) << name << ": the floor's top";
      EXPECT_NEAR(b.lo.x, -6, kEps) << name << ": fills the cell";
      EXPECT_NEAR(b.hi.z, 6, kEps) << name;
    } else if (slot >= SLOT_ONE_WAY_UP && slot <= SLOT_ONE_WAY_RIGHT) {
      EXPECT_NEAR(b.lo.y, -6, kEps) << name;
      EXPECT_NEAR(b.hi.y, 6 + kArrowRaise, kEps) << name;
    } else if (slot == SLOT_SPRING) {
      EXPECT_NEAR(b.lo.y, -6, kEps) << name;
      EXPECT_TRUE(within(b.hi.y, 6.5f, 10)) << name;
    } else if (slot == SLOT_MAGNET) {
      EXPECT_TRUE(within(b.lo.y, -6, -6) && within(b.hi.y, 4, 6)) << name;
    } else if ((slot >= SLOT_ARROW_UP && slot <= SLOT_ARROW_RIGHT) || slot == SLOT_BAGGAGE) {
      EXPECT_NEAR(b.lo.y, -6, kEps) << name << " rests on the floor";
      EXPECT_TRUE(within(b.hi.y, kBaggageTop, 6)) << name << " stays below the walls' top";
    } else if (slot == SLOT_GOAL_MARKER) {
      EXPECT_TRUE(within(b.lo.y, 0, 0) && within(b.hi.y, 0.5f, 5)) << name << " floats over the baggage";
    } else if (slot == SLOT_BELT_ROWS || slot == SLOT_BELT_COLUMNS) {
      // A roller turning about its axis through the cell's centre: z for rows, x for columns.
      for (const GamePrimitive& p : prims)
        for (const Vertex& v : p.vertices) {
          // Rollers for rows turn about z, so the radius uses x and y. Rollers for columns turn
          // about x and use z and y.
          const float r = slot == SLOT_BELT_ROWS ? std::hypot(v.position.x, v.position.y)
                                                 : std::hypot(v.position.z, v.position.y);
          ASSERT_LE(r, 6 + kEps) << name;
        }
      EXPECT_NEAR(slot == SLOT_BELT_ROWS ? b.hi.z : b.hi.x, 6, kEps) << name << " spans the cell";
    }
  }
  EXPECT_GT(tallest, kBodyHeight - 0.5f) << "the body the rules keep clear is taller than the character";
}

// For every world and direction, both one-way floors (codes 5–8, kind 1) and arrow baggage (codes
// 2–5, kind 2) must show an arrow above their top surface pointing along the rule's direction.
TEST_F(StagedModels, ArrowsPointTheWayTheRulesSendThings) {
  // Up, left, down and right of the grid: row - 1 is -x, column - 1 is -z.
  const Vec3 kWays[4] = {{-1, 0, 0}, {0, 0, -1}, {1, 0, 0}, {0, 0, 1}};
  struct Drawn {
    int code, kind;
    float top;
  };
  std::vector<std::pair<Drawn, Vec3>> cells;
  for (int k = 0; k < 4; ++k) {
    cells.push_back({{5 + k, 1, kHalfCell}, kWays[k]});    // one-way floors 5 to 8
    cells.push_back({{2 + k, 2, kBaggageTop}, kWays[k]});  // arrow baggage 2 to 5
  }
  for (int world = 0; world < kWorldCount; ++world)
    for (const auto& [cell, d] : cells) {
      const int handle = CellModelIndex(world, cell.code, cell.kind);
      const std::vector<GamePrimitive>& prims = models_.at(handle);
      // The raised arrow's tip is one point ahead; its tail is a wide edge behind.
      const Vec3 side{d.z, 0, -d.x};
      std::vector<Vec3> raised;
      float ahead = -1e9f, behind = 1e9f;
      for (const GamePrimitive& p : prims)
        for (const Vertex& v : p.vertices)
          if (v.position.y > cell.top + 0.01f) {
            raised.push_back(v.position);
            ahead = std::max(ahead, Dot(v.position, d));
            behind = std::min(behind, Dot(v.position, d));
          }
      ASSERT_FALSE(raised.empty()) << ModelTableName(handle);
      float tipWidth = 0, tailWidth = 0;
      for (const Vec3& p : raised)
        for (const Vec3& q : raised) {
          // Measures the widest spread across side among raised vertices within kEps of the front
          // or back extreme. A pointed tip gives nearly 0, and a tail wider than 2 units passes.
          if (Dot(p, d) > ahead - kEps && Dot(q, d) > ahead - kEps) tipWidth = std::max(tipWidth, Dot(p - q, side));
          if (Dot(p, d) < behind + kEps && Dot(q, d) < behind + kEps) tailWidth = std::max(tailWidth, Dot(p - q, side));
        }
      EXPECT_LT(tipWidth, 0.01f) << ModelTableName(handle);
      EXPECT_GT(tailWidth, 2.0f) << ModelTableName(handle);
    }
}

TEST_F(StagedModels, TheCharacterFacesPlusZAndWalksOnAlternateFeet) {
  const std::vector<GamePrimitive>& rest = models_.at(0);
  const Box3 b = BoundsOf(rest);
  // The front must reach at least as far along +z as the back reaches along −z, less 2 units of
  // slack.
  EXPECT_GT(b.hi.z, -b.lo.z - 2) << "the cap's peak points along +z";
  // The foot furthest forward (+z) in the first and the second half of the cycle.
  auto leadingFootX = [](const std::vector<GamePrimitive>& prims) {
    float best = -1e9f, x = 0;
    for (const GamePrimitive& p : prims)
      for (const Vertex& v : p.vertices)
        if (v.position.y < kCharacterFeet + 1.5f && v.position.z > best) {
          best = v.position.z;
          x = v.position.x;
        }
    return x;
  };
  const int frames[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20, 30};
  EXPECT_GT(leadingFootX(models_.at(frames[3])) * leadingFootX(models_.at(frames[9])), -1e9f);
  // Handles 4 and 10, half a cycle apart, must lead with feet on opposite sides of x = 0.
  EXPECT_LT(leadingFootX(models_.at(frames[3])) * leadingFootX(models_.at(frames[9])), 0) << "the feet alternate";
  for (int a = 0; a < 12; ++a)
    for (int c = a + 1; c < 12; ++c) {
      const auto& pa = models_.at(frames[a])[0].vertices;
      const auto& pc = models_.at(frames[c])[0].vertices;
      bool same = pa.size() == pc.size();
      // Two frames count as the same only when their first primitives have equal vertex counts and
      // every position matches within 1e-4.
      for (size_t i = 0; same && i < pa.size(); ++i) same = Length(pa[i].position - pc[i].position) < 1e-4f;
      EXPECT_FALSE(same) << "walk frames " << a << " and " << c << " are the same";
    }
}

// Requires the generator to be deterministic and the staging folder to match its current output
// byte for byte.
TEST(ModelGenerator, TheStagedFilesAreWhatTheGeneratorMakes) {
  std::vector<GeneratedFile> files;
  std::string error;
  ASSERT_TRUE(GenerateModelFiles(files, &error)) << error;
  size_t models = 0;
  for (const GeneratedFile& f : files) {
    std::vector<uint8_t> staged;
    ASSERT_TRUE(ReadWholeFile(kStaging + f.name, staged)) << f.name;
    EXPECT_TRUE(staged == f.bytes) << f.name << " differs between runs";
    // The size check keeps substr in range. The bool adds 1 for each .glb name.
    models += f.name.size() > 4 && f.name.substr(f.name.size() - 4) == ".glb";
  }
  EXPECT_EQ(models, 171u - 28u);
}
