// marv3tool capture: stage play of the built game drawn headless, world units and HUD included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/texio/image.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr int kW = 320, kH = 180;
// The HUD's text lines (10 + 30 per line, five lines) end above this row at every size.
constexpr int kBelowHud = 165;

ProgramResult Tool(const std::vector<std::string>& args) { return RunProgram(BuiltBinFolder() + "marv3tool", args); }

Image ReadPng(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadBytes(path);
  Image image;
  std::string why;
  EXPECT_TRUE(DecodePicture(bytes.data(), bytes.size(), PictureReader::Wic, image, why)) << path << ": " << why;
  return image;
}

const uint8_t* Pixel(const Image& im, int x, int y) { return &im.pixels[(size_t(y) * im.width + x) * 4]; }

// What the scene shows below the HUD's text: lit pixels and colours.
struct SceneStats {
  double lit = 0;
  size_t colours = 0;
};
SceneStats Scene(const Image& im) {
  std::set<uint32_t> colours;
  int lit = 0, n = 0;
  for (int y = 0; y < int(im.height); ++y)
    for (int x = 0; x < int(im.width); ++x) {
      if (y < kBelowHud) continue;
      const uint8_t* p = Pixel(im, x, y);
      ++n;
      lit += p[0] + p[1] + p[2] > 90;
      colours.insert(uint32_t(p[0] >> 3) << 10 | uint32_t(p[1] >> 3) << 5 | (p[2] >> 3));
    }
  return {double(lit) / n, colours.size()};
}

// The share of pixels whose colour differs plainly between two frames.
double ChangedShare(const Image& a, const Image& b) {
  size_t changed = 0;
  for (size_t i = 0; i + 3 < a.pixels.size(); i += 4) {
    int most = 0;
    for (int k = 0; k < 3; ++k) most = std::max(most, std::abs(int(a.pixels[i + k]) - int(b.pixels[i + k])));
    changed += most > 24;
  }
  return double(changed) / (a.pixels.size() / 4);
}

// Edge strength of a frame (grey level differences across each pixel).
std::vector<float> Edges(const Image& im) {
  const int w = int(im.width), h = int(im.height);
  auto grey = [&](int x, int y) {
    const uint8_t* p = Pixel(im, x, y);
    return (p[0] + p[1] + p[2]) / 3.0f;
  };
  std::vector<float> e(size_t(w) * h, 0.0f);
  for (int y = 1; y < h - 1; ++y)
    for (int x = 1; x < w - 1; ++x)
      e[size_t(y) * w + x] = std::abs(grey(x + 1, y) - grey(x - 1, y)) + std::abs(grey(x, y + 1) - grey(x, y - 1));
  return e;
}

// How well the edges of `a`, scaled by `s` about the centre, match those of `b` (normalised
// cross-correlation) below the HUD.
double EdgeMatch(const Image& a, const Image& b, double s) {
  const int w = int(a.width), h = int(a.height);
  const std::vector<float> ea = Edges(a), eb = Edges(b);
  double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
  int n = 0;
  for (int y = kBelowHud; y < h - 2; ++y)
    for (int x = 2; x < w - 2; ++x) {
      const int ax = int(w / 2.0 + (x - w / 2.0) * s), ay = int(h / 2.0 + (y - h / 2.0) * s);
      if (ax < 0 || ax >= w || ay < 0 || ay >= h) continue;
      const double va = ea[size_t(ay) * w + ax], vb = eb[size_t(y) * w + x];
      sa += va, sb += vb, saa += va * va, sbb += vb * vb, sab += va * vb, ++n;
    }
  const double cov = sab - sa * sb / n, var = (saa - sa * sa / n) * (sbb - sb * sb / n);
  return var > 0 ? cov / std::sqrt(var) : 0;
}

// One stage of each world, and the share of its scene's pixels that the next frame may show anew
// (its sparks, particles and drops move by more than a pixel a frame).
struct WorldStage {
  int world;
  const char* stage;
  double newShare;
};
void PrintTo(const WorldStage& w, std::ostream* os) { *os << "world " << w.world << ", stage " << w.stage; }
const WorldStage kWorldStages[] = {{0, "1", 0.0015}, {1, "15", 0.002}, {2, "27", 0.004}, {3, "41", 0.003},
                                   {4, "55", 0.004}, {5, "69", 0.002}, {6, "80", 0.004}, {7, "95", 0.004}};

class CaptureWorld : public ::testing::TestWithParam<WorldStage> {};

// Frames 86 and 87 of one run at 480 x 270; false when the tool fails.
bool ConsecutiveFrames(const std::string& stage, const std::string& dir, Image frames[2]) {
  const std::string png = dir + "pair.png";
  // One seed for the worlds' random sets: the share is then the same every run.
  ProgramResult run = Tool({"capture", stage, png, "--size", "480x270", "--frames", "87", "--from", "86", "--seed", "1"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  if (run.exitCode != 0) return false;
  frames[0] = ReadPng(dir + "pair-86.png");
  frames[1] = ReadPng(dir + "pair-87.png");
  return frames[0].width > 0 && frames[0].width == frames[1].width && frames[0].height == frames[1].height;
}

// The share of the scene's pixels (below the HUD's text, off the frame's edge) of `a` whose colour
// `b` shows nowhere within a pixel of the same place: what moved by a pixel or less between two
// frames is found again, what appeared or went away anew is not. Both ways round, the larger.
double NewShare(const Image& a, const Image& b) {
  const int w = int(a.width), h = int(a.height), top = h * 45 / 100;
  auto unmatched = [&](const Image& from, const Image& to) {
    int n = 0, missing = 0;
    for (int y = top; y < h - 1; ++y)
      for (int x = 1; x < w - 1; ++x) {
        int best = 255;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            int most = 0;
            for (int k = 0; k < 3; ++k) most = std::max(most, std::abs(Pixel(from, x, y)[k] - Pixel(to, x + dx, y + dy)[k]));
            best = std::min(best, most);
          }
        ++n;
        missing += best > 24;
      }
    return double(missing) / n;
  };
  return std::max(unmatched(a, b), unmatched(b, a));
}

// A field of plain floor around the start (12, 12) with a wall at (7, 6) and one at (7, 17). With
// `goals` two goal spots lie in the open: one before the player (10, 10), low in the frame, and
// one far beyond it (19, 4), high in the frame right of the HUD's text; without, they lie under
// the walls, so the HUD counts the same.
std::string GoalStage(int world, bool goals) {
  std::vector<std::string> floor(60), wall(60);
  for (int r = 4; r <= 26; ++r) floor[r] = std::string(2, '.') + std::string(19, '-');
  const int spots[2][2] = {{10, 10}, {19, 4}}, walls[2][2] = {{7, 6}, {7, 17}};
  for (int k = 0; k < 2; ++k) {
    floor[goals ? spots[k][0] : walls[k][0]][goals ? spots[k][1] : walls[k][1]] = 'G';
    wall[walls[k][0]].resize(walls[k][1] + 1, '.');
    wall[walls[k][0]][walls[k][1]] = '#';
  }
  std::string text = "world " + std::to_string(world) + "\nstart 12 12\nfloor\n";
  for (const std::string& row : floor) text += "|" + row + "\n";
  text += "wall\n";
  for (const std::string& row : wall) text += "|" + row + "\n";
  return text;
}

// How much a goal spot changes the frame with effects on against effects off: over the pixels
// where the spot shows with effects off (its colour differs from the frame without it), the
// colour distance with effects on summed, over the same with effects off. Spots in the upper half
// of the frame count as far, the others as near.
struct GoalShowing {
  double near = 0, far = 0;
};
GoalShowing GoalChange(const Image& offWith, const Image& offWithout, const Image& onWith, const Image& onWithout) {
  auto distance = [](const Image& a, const Image& b, int x, int y) {
    double sum = 0;
    for (int k = 0; k < 3; ++k) sum += std::pow(Pixel(a, x, y)[k] - Pixel(b, x, y)[k], 2.0);
    return std::sqrt(sum);
  };
  double off[2] = {0, 0}, on[2] = {0, 0};
  for (int y = 0; y < int(offWith.height); ++y)
    for (int x = 0; x < int(offWith.width); ++x) {
      const double d = distance(offWith, offWithout, x, y);
      if (d <= 16) continue;
      const int far = y < int(offWith.height) / 2;
      off[far] += d;
      on[far] += distance(onWith, onWithout, x, y);
    }
  return {off[0] > 0 ? on[0] / off[0] : 0, off[1] > 0 ? on[1] / off[1] : 0};
}

}  // namespace

// Each world through stage play, effects on and off, at two sizes: past the opening cover the
// frame shows the lit scene around the HUD, the world's effects change what is seen, and the
// frame the effects compose lines up with the plain one (nothing magnified or cropped).
TEST_P(CaptureWorld, ShowsItsSceneAndItsEffects) {
  const WorldStage w = GetParam();
  TempExeFolder dir;
  for (const char* size : {"480x270", "640x360"}) {
    Image frames[2];
    for (int effects : {1, 0}) {
      const std::string png = dir.path() + (effects ? "on.png" : "off.png");
      ProgramResult run = Tool({"capture", w.stage, png, "--size", size, "--effects", effects ? "on" : "off"});
      ASSERT_EQ(run.exitCode, 0) << run.err;
      EXPECT_NE(run.out.find("world " + std::to_string(w.world) + ", 86 frames"), std::string::npos) << run.out;
      frames[effects] = ReadPng(png);
      if (const char* keep = std::getenv("MARV3_FRAMES_DIR"))
        WriteBytes(std::string(keep) + "/capture_" + std::to_string(w.world) + "_" + size + (effects ? "_on.png" : "_off.png"),
                   ReadBytes(png));
      const Image& f = frames[effects];
      ASSERT_EQ(std::to_string(f.width) + "x" + std::to_string(f.height), size);
      const SceneStats s = Scene(f);
      EXPECT_GT(s.lit, 0.3) << size << " effects " << effects;
      EXPECT_GT(s.colours, 150u) << size << " effects " << effects;
      // The HUD's white text at the top left (still fading in).
      int white = 0;
      for (int y = 0; y < kBelowHud; ++y)
        for (int x = 0; x < int(f.width) / 2; ++x) {
          const uint8_t* p = Pixel(f, x, y);
          white += p[0] > 150 && p[1] > 150 && p[2] > 150;
        }
      EXPECT_GT(white, 100) << size << " effects " << effects;
    }
    EXPECT_GT(ChangedShare(frames[1], frames[0]), 0.01) << size;
    const double same = EdgeMatch(frames[1], frames[0], 1.0);
    const double zoomed = std::max(EdgeMatch(frames[1], frames[0], 1.15), EdgeMatch(frames[1], frames[0], 1 / 1.15));
    EXPECT_GT(same, 0.3) << size;
    EXPECT_GT(same, 1.5 * zoomed) << size;
  }
}

// A goal spot shows with effects on at least 0.6 times as plainly as with effects off, in every
// world, before the player and far beyond it: no water, puddle, snow, haze, glare or darkness
// hides where the baggage goes. The same seed draws the frames with and without the spots (with
// seed 1 a Crystal Palace orb glows just over the far one).
TEST_P(CaptureWorld, GoalSpotsShowWithEffectsOn) {
  const WorldStage w = GetParam();
  TempExeFolder dir;
  Image frames[2][2];  // [effects][with the spots]
  for (int goals : {1, 0}) {
    const std::string stage = dir.path() + (goals ? "goals.txt" : "none.txt");
    const std::string text = GoalStage(w.world, goals != 0);
    WriteBytes(stage, std::vector<uint8_t>(text.begin(), text.end()));
    for (int effects : {1, 0}) {
      const std::string png = dir.path() + "frame.png";
      ProgramResult run = Tool({"capture", stage, png, "--size", "640x360", "--seed", "1", "--effects", effects ? "on" : "off"});
      ASSERT_EQ(run.exitCode, 0) << run.err;
      frames[effects][goals] = ReadPng(png);
      if (const char* keep = std::getenv("MARV3_FRAMES_DIR"))
        WriteBytes(std::string(keep) + "/goals_" + std::to_string(w.world) + (goals ? "_with" : "_without") +
                       (effects ? "_on.png" : "_off.png"),
                   ReadBytes(png));
    }
  }
  const GoalShowing g = GoalChange(frames[0][1], frames[0][0], frames[1][1], frames[1][0]);
  std::printf("world %d: the near spot shows %.2f, the far one %.2f times as plainly with effects on\n", w.world, g.near,
              g.far);
  EXPECT_GT(g.near, 0.6) << "the spot before the player";
  EXPECT_GT(g.far, 0.6) << "the spot far beyond the player";
}

// Consecutive frames differ only by motion: no effect draws a new random set, jumps along its
// pattern or flickers from one frame to the next (glints, caustics, the falling water, glitches).
TEST_P(CaptureWorld, ConsecutiveFramesDifferOnlyByMotion) {
  const WorldStage w = GetParam();
  TempExeFolder dir;
  Image frames[2];
  ASSERT_TRUE(ConsecutiveFrames(w.stage, dir.path(), frames));
  EXPECT_LT(NewShare(frames[0], frames[1]), w.newShare) << "of the scene's pixels new in the next frame";
}

INSTANTIATE_TEST_SUITE_P(EveryWorld, CaptureWorld, ::testing::ValuesIn(kWorldStages),
                         [](const ::testing::TestParamInfo<WorldStage>& info) {
                           return "World" + std::to_string(info.param.world);
                         });

// Walking leaves its path in the snow: two cells toward the camera and back, the walk's frame
// is plainly darker over snow that the same frame of a player standing still shows untouched.
// Snowflakes fall differently in every run, so the frames are compared in blocks of 8 x 8 pixels,
// below the HUD, where a flake's speck washes out.
TEST(CaptureSnow, TheWalkedPathShowsInTheSnow) {
  TempExeFolder dir;
  const std::string walked = dir.path() + "walked.png", still = dir.path() + "still.png";
  const std::vector<std::string> common = {"--size", "640x360", "--effects", "on"};
  std::vector<std::string> walk = {"capture", "15", walked, "--moves", "U t20 U t20 D t20 D t20 t20"};
  std::vector<std::string> stand = {"capture", "15", still, "--frames", "101"};
  for (std::vector<std::string>* args : {&walk, &stand}) {
    args->insert(args->end(), common.begin(), common.end());
    ProgramResult run = Tool(*args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
  }
  const Image a = ReadPng(walked), b = ReadPng(still);
  ASSERT_EQ(a.width, 640u);
  constexpr int kBlock = 8;
  int darkened = 0;
  for (int by = (kBelowHud + kBlock - 1) / kBlock; by < int(a.height) / kBlock; ++by)
    for (int bx = 0; bx < int(a.width) / kBlock; ++bx) {
      double mean[2][3] = {};
      for (int y = by * kBlock; y < (by + 1) * kBlock; ++y)
        for (int x = bx * kBlock; x < (bx + 1) * kBlock; ++x)
          for (int k = 0; k < 3; ++k) {
            mean[0][k] += Pixel(a, x, y)[k] / double(kBlock * kBlock);
            mean[1][k] += Pixel(b, x, y)[k] / double(kBlock * kBlock);
          }
      // Snow: white in the sun, blue-grey in a shadow.
      const bool snow = std::min({mean[1][0], mean[1][1], mean[1][2]}) > 120 && mean[1][2] >= mean[1][0];
      darkened += snow && (mean[1][0] + mean[1][1] + mean[1][2]) - (mean[0][0] + mean[0][1] + mean[0][2]) > 60;
    }
  EXPECT_GE(darkened, 10) << "blocks darkened by the walk";
}

// Snow piles up everywhere but on the goal spots: after more than five seconds of snowfall
// stage 15's red goal ring still shows.
TEST(CaptureSnow, GoalSpotsShowThroughTheSnow) {
  TempExeFolder dir;
  const std::string png = dir.path() + "snowed.png";
  ProgramResult run = Tool({"capture", "15", png, "--size", "480x270", "--frames", "330"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Image im = ReadPng(png);
  int red = 0;
  for (int y = kBelowHud; y < int(im.height); ++y)
    for (int x = 0; x < int(im.width); ++x) {
      const uint8_t* p = Pixel(im, x, y);
      red += p[0] > 140 && p[0] > 1.8 * p[1] && p[0] > 1.8 * p[2];
    }
  EXPECT_GT(red, 60) << "red pixels of the goal ring";
}

// A stage file walked by a script: the player stands where the moves took it, and the attempt
// goes on to its clear when the script solves it.
TEST(Capture, FeedsTheMovesAsThePlayersInput) {
  TempExeFolder dir;
  const std::string stage = dir.path() + "stage001.map";
  ProgramResult extract = Tool({"archive", "extract", BuiltBinFolder() + "data/gamedat", "stage001.map", stage});
  ASSERT_EQ(extract.exitCode, 0) << extract.err;
  // Stage 1 is three steps right; two steps leave it one short of its clear.
  const std::string two = dir.path() + "two.png", clear = dir.path() + "clear.png";
  ProgramResult walked = Tool({"capture", stage, two, "--size", "320x180", "--moves", "R t20 R t20", "--frames", "100"});
  ASSERT_EQ(walked.exitCode, 0) << walked.err;
  EXPECT_EQ(walked.err.find("could not start"), std::string::npos) << walked.err;
  // The stage's text form draws the same start.
  ProgramResult start = Tool({"capture", SourceFolder() + "content/stages/stage001.txt", dir.path() + "start.png",
                              "--size", "320x180", "--frames", "100"});
  ASSERT_EQ(start.exitCode, 0) << start.err;
  EXPECT_GT(ChangedShare(ReadPng(two), ReadPng(dir.path() + "start.png")), 0.01);

  // The third step clears the stage: the clear picture covers the middle of the frame.
  ProgramResult cleared = Tool({"capture", stage, clear, "--size", "320x180", "--moves", "R t20 R t20 R t20 t60"});
  ASSERT_EQ(cleared.exitCode, 0) << cleared.err;
  const Image c = ReadPng(clear);
  int bright = 0;
  for (int y = kH / 4 + 10; y < kH * 3 / 4 - 10; ++y)
    for (int x = kW / 4 + 10; x < kW * 3 / 4 - 10; ++x) {
      const uint8_t* p = Pixel(c, x, y);
      bright += p[0] + p[1] + p[2] > 90;
    }
  EXPECT_GT(bright, (kW / 2 - 20) * (kH / 2 - 20) * 8 / 10);

  // An attempt that ends (the clear leads back to the title) before --from's frame saves nothing
  // and says so.
  const std::string late = dir.path() + "late.png";
  ProgramResult ended = Tool({"capture", stage, late, "--size", "64x36", "--effects", "off", "--moves",
                              "R t20 R t20 R t20", "--frames", "3000", "--from", "2900"});
  EXPECT_EQ(ended.exitCode, 1);
  EXPECT_EQ(ended.err.find("marv3tool: capture: no frame from 2900 was drawn: the attempt ended after "), 0u)
      << ended.err;
  EXPECT_FALSE(Exists(late) || Exists(dir.path() + "late-2900.png"));
}

// A frame of a fixed seed is the same picture in every run, whatever the number of the software
// rasteriser's threads: Abandoned Houses blends walls see-through in front of the player in the
// order the draw list gives them.
TEST(Capture, ASeededFrameIsTheSameInEveryRun) {
  TempExeFolder dir;
  const char* set = std::getenv("LP_NUM_THREADS");
  const std::string kept = set != nullptr ? set : "";
  std::vector<uint8_t> frames[2];
  for (int run = 0; run < 2; ++run) {
    setenv("LP_NUM_THREADS", run == 0 ? "1" : "3", 1);
    const std::string png = dir.path() + "run" + std::to_string(run) + ".png";
    ProgramResult r = Tool({"capture", "41", png, "--size", "320x180", "--seed", "5"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    frames[run] = ReadBytes(png);
  }
  if (set != nullptr) setenv("LP_NUM_THREADS", kept.c_str(), 1);
  else unsetenv("LP_NUM_THREADS");
  ASSERT_FALSE(frames[0].empty());
  EXPECT_TRUE(frames[0] == frames[1]) << "the two runs' frames differ";
}

TEST(Capture, RefusesWhatItCannotDraw) {
  TempExeFolder dir;
  const std::string png = dir.path() + "out.png";
  WriteBytes(dir.path() + "short.map", std::vector<uint8_t>(100, 0));
  WriteBytes(dir.path() + "bad.txt", {'w', 'o', 'r', 'l', 'd', ' ', '9', '\n'});
  struct Case {
    std::vector<std::string> args;
    const char* says;
    int exitCode;  // 2: against the usage, 1: failed
  };
  const Case cases[] = {
      {{"capture", dir.path() + "nothing.map", png}, "nothing.map", 1},
      {{"capture", dir.path() + "short.map", png}, "short.map", 1},
      {{"capture", dir.path() + "bad.txt", png}, "bad.txt", 1},
      {{"capture", "111", png}, "bad stage", 2},
      {{"capture", "0", png}, "bad stage", 2},
      {{"capture", "1", png, "--size", "10x10"}, "bad --size", 2},
      {{"capture", "1", png, "--frames", "0"}, "bad --frames", 2},
      {{"capture", "1", png, "--from", "0"}, "bad --from", 2},
      {{"capture", "1", png, "--frames", "10", "--from", "11"}, "--from 11 is past the last frame, 10", 2},
      {{"capture", "1", "/dev/stdout", "--from", "2"}, "--from writes numbered frames beside OUT", 1},
      {{"capture", "1", png, "--effects", "maybe"}, "bad --effects \"maybe\": off or on", 2},
      {{"capture", "1", png, "--anisotropy", "x2"}, "bad --anisotropy", 2},
      {{"capture", "1", png, "--moves", "R t20 X"}, "bad --moves", 2},
      {{"capture", "1", png, "--language", "12"}, "bad --language", 2},
  };
  for (const Case& c : cases) {
    ProgramResult r = Tool(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  EXPECT_FALSE(Exists(png));
}

// A folder without the game's data draws nothing: the tool says what is missing and writes no
// picture.
TEST(Capture, SaysWhatIsMissingInsteadOfWritingABlackPicture) {
  TempExeFolder dir;  // an executable folder with an empty data folder
  const std::string tool = dir.path() + "marv3tool", png = dir.path() + "out.png";
  std::filesystem::copy_file(BuiltBinFolder() + "marv3tool", tool);
  ProgramResult r = RunProgram(tool, {"capture", "1", png, "--size", "64x36"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_FALSE(r.err.empty());
  EXPECT_FALSE(Exists(png));
}
