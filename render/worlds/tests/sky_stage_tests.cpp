// The Sky stages and their rings: the scene build's occluders give each stage its rings, and
// while the shipped solution is played the rings keep drifting through the camera's view.
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include "formats/stage_text.h"
#include "game/puzzle/occluders.h"
#include "game/puzzle/replay.h"
#include "render/dxsystem_dx11.h"
#include "render/orbit_camera.h"
#include "render/worlds/world_logic.h"

namespace {

constexpr int kSky = 4;
constexpr int kStages = 110;
constexpr int kSkyStages = 13;

std::string ReadSource(int n, const char* extension) {
  char name[32];
  std::snprintf(name, sizeof name, "/stage%03d.%s", n, extension);
  std::ifstream in(std::string(MARV3_STAGE_SOURCES) + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A Sky stage put into play, with what the scene build registers and the rings it spawns.
struct SkyStage {
  int number = 0;
  std::unique_ptr<GameState> g = std::make_unique<GameState>();
  RecordingHost host;
  std::vector<OccluderEntry> occluders;
  std::vector<xm::float3> raisedAnchors;

  // False when stage `n` is not a Sky stage.
  bool Load(int n) {
    number = n;
    StageImage image{};
    std::string error;
    EXPECT_TRUE(ParseStageText(ReadSource(n, "txt"), image, &error)) << "stage " << n << ": " << error;
    if (image.world != kSky) return false;
    host.keepHistory = false;
    LoadStage(*g, host, image);
    ListOccluders(*g, occluders);
    for (const OccluderEntry& o : occluders)
      if (o.y > 0.01f) raisedAnchors.push_back({o.x, o.y, o.z});
    return true;
  }
  int32_t RingCount() const { return static_cast<int32_t>(occluders.size() / 5.0); }
};

std::vector<int> SkyStageNumbers() {
  std::vector<int> numbers;
  for (int n = 1; n <= kStages; ++n) {
    SkyStage s;
    if (s.Load(n)) numbers.push_back(n);
  }
  return numbers;
}

// Whether a ring's centre lies inside the view of the camera that follows the player.
bool InView(const xm::float3& p, const xm::float4x4& viewProjection) {
  const xm::float4 c = xm::Transform({p.x, p.y, p.z, 1.0f}, viewProjection);
  if (c.w <= 0.0f) return false;
  const float x = c.x / c.w, y = c.y / c.w, z = c.z / c.w;
  return x > -1.0f && x < 1.0f && y > -1.0f && y < 1.0f && z > 0.0f && z < 1.0f;
}

}  // namespace

TEST(SkyStages, EachRaisesEnoughObjectsForItsRings) {
  constexpr int kFewestRings = 12;
  const std::vector<int> numbers = SkyStageNumbers();
  EXPECT_EQ(numbers.size(), size_t(kSkyStages));
  for (int n : numbers) {
    SkyStage s;
    ASSERT_TRUE(s.Load(n));
    std::vector<SkyRing> rings;
    std::mt19937 gen(1);
    SkyMakeRings(rings, s.RingCount(), s.raisedAnchors, gen);
    EXPECT_GE(rings.size(), size_t(kFewestRings))
        << "stage " << n << ": " << s.occluders.size() << " occluders, " << s.raisedAnchors.size() << " raised";
  }
}

// The solution played tick by tick with the stage-play camera behind the player: on nearly every
// tick at least one ring is in view, whichever way the rings drew their targets.
TEST(SkyStages, RingsStayInViewWhileTheSolutionIsPlayed) {
  constexpr int kSeeds = 12;
  auto r = std::make_unique<dxsystem_dx11>();
  const xm::float4x4 projection = xm::PerspectiveFovLH(0.87266463f, 16.0f / 9.0f, 1.0f, 1000.0f);
  for (int n : SkyStageNumbers()) {
    int64_t ticks = 0, seen = 0;
    for (int seed = 1; seed <= kSeeds; ++seed) {
      SkyStage s;
      ASSERT_TRUE(s.Load(n));
      std::vector<ScriptStep> steps;
      std::string error;
      ASSERT_TRUE(ParseScript(ReadSource(n, "solution"), steps, &error)) << "stage " << n << ": " << error;
      // The start camera of stage play.
      r->cameraYaw = 6.245f;
      r->cameraPitch = std::bit_cast<float>(0xBF543954u);
      r->zoomTarget = r->zoomCurrent = -150.0f;
      std::mt19937 gen(seed);
      std::vector<SkyRing> rings;
      SkyMakeRings(rings, s.RingCount(), s.raisedAnchors, gen);
      float clock = 0.0f;
      RunScript(*s.g, s.host, steps, [&] {
        r->playerX = s.host.playerX;
        r->playerZ = s.host.playerZ;
        UpdateOrbitCamera(*r, r->cursorPosition);
        clock += 0.166666f;
        SkyStepRings(rings, 1.0f / 6.0f, clock, r->orbitEye, gen);
        const xm::float3 target{r->playerX, 12.01f, r->playerZ};
        const xm::float4x4 viewProjection = xm::LookToLH(r->orbitEye, target - r->orbitEye, {0, 1, 0}) * projection;
        bool any = false;
        for (const SkyRing& ring : rings) any |= InView(ring.position, viewProjection);
        ++ticks;
        seen += any;
      });
    }
    ASSERT_GT(ticks, 0);
    EXPECT_GE(double(seen) / ticks, 0.9) << "stage " << n << ": a ring in view on " << seen << " of " << ticks
                                         << " ticks";
  }
}
