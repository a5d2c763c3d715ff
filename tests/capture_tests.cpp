// marv3tool capture: stage play of the built game drawn headless, world units and HUD included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "platform/texio/image.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr int kW = 320, kH = 180;

ProgramResult Tool(const std::vector<std::string>& args) { return RunProgram(BuiltBinFolder() + "marv3tool", args); }

Image ReadPng(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadBytes(path);
  Image image;
  std::string why;
  EXPECT_TRUE(DecodePicture(bytes.data(), bytes.size(), PictureReader::Wic, image, why)) << path << ": " << why;
  return image;
}

const uint8_t* Pixel(const Image& im, int x, int y) { return &im.pixels[(size_t(y) * im.width + x) * 4]; }

// What the scene shows outside the HUD's text block (top left): lit pixels and colours.
struct SceneStats {
  double lit = 0;
  size_t colours = 0;
};
SceneStats Scene(const Image& im) {
  std::set<uint32_t> colours;
  int lit = 0, n = 0;
  for (int y = 0; y < int(im.height); ++y)
    for (int x = 0; x < int(im.width); ++x) {
      if (y < int(im.height) * 2 / 5 && x < int(im.width) * 7 / 10) continue;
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

// One stage of each world.
struct WorldStage {
  int world;
  const char* stage;
};
void PrintTo(const WorldStage& w, std::ostream* os) { *os << "world " << w.world << ", stage " << w.stage; }
const WorldStage kWorldStages[] = {{0, "1"}, {1, "15"}, {2, "27"}, {3, "41"}, {4, "55"}, {5, "69"}, {6, "80"}, {7, "95"}};

class CaptureWorld : public ::testing::TestWithParam<WorldStage> {};

}  // namespace

// Each world through stage play, effects on and off: past the opening cover the frame shows
// the lit scene around the HUD, and the world's effects change what is seen.
TEST_P(CaptureWorld, ShowsItsSceneAndItsEffects) {
  const WorldStage w = GetParam();
  TempExeFolder dir;
  Image frames[2];
  for (int effects : {1, 0}) {
    const std::string png = dir.path() + (effects ? "on.png" : "off.png");
    ProgramResult run = Tool({"capture", w.stage, png, "--size", "320x180", "--effects", effects ? "on" : "off"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("world " + std::to_string(w.world) + ", 86 frames"), std::string::npos) << run.out;
    frames[effects] = ReadPng(png);
    if (const char* keep = std::getenv("MARV3_FRAMES_DIR"))
      WriteBytes(std::string(keep) + "/capture_" + std::to_string(w.world) + (effects ? "_on.png" : "_off.png"),
                 ReadBytes(png));
    ASSERT_EQ(frames[effects].width, unsigned(kW));
    ASSERT_EQ(frames[effects].height, unsigned(kH));
    const SceneStats s = Scene(frames[effects]);
    EXPECT_GT(s.lit, 0.3) << "effects " << effects;
    EXPECT_GT(s.colours, 150u) << "effects " << effects;
    // The HUD's white text at the top left (still fading in).
    int white = 0;
    for (int y = 0; y < kH / 3; ++y)
      for (int x = 0; x < kW / 2; ++x) {
        const uint8_t* p = Pixel(frames[effects], x, y);
        white += p[0] > 150 && p[1] > 150 && p[2] > 150;
      }
    EXPECT_GT(white, 100) << "effects " << effects;
  }
  EXPECT_GT(ChangedShare(frames[1], frames[0]), 0.01);
}

INSTANTIATE_TEST_SUITE_P(EveryWorld, CaptureWorld, ::testing::ValuesIn(kWorldStages),
                         [](const ::testing::TestParamInfo<WorldStage>& info) {
                           return "World" + std::to_string(info.param.world);
                         });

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
}

TEST(Capture, RefusesWhatItCannotDraw) {
  TempExeFolder dir;
  const std::string png = dir.path() + "out.png";
  WriteBytes(dir.path() + "short.map", std::vector<uint8_t>(100, 0));
  WriteBytes(dir.path() + "bad.txt", {'w', 'o', 'r', 'l', 'd', ' ', '9', '\n'});
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {{"capture", dir.path() + "nothing.map", png}, "nothing.map"},
      {{"capture", dir.path() + "short.map", png}, "short.map"},
      {{"capture", dir.path() + "bad.txt", png}, "bad.txt"},
      {{"capture", "111", png}, "bad stage"},
      {{"capture", "1", png, "--size", "10x10"}, "bad size"},
      {{"capture", "1", png, "--frames", "0"}, "bad frame count"},
      {{"capture", "1", png, "--effects", "maybe"}, "bad effects"},
      {{"capture", "1", png, "--moves", "R t20 X"}, "moves: script"},
      {{"capture", "1", png, "--language", "12"}, "bad language"},
  };
  for (const Case& c : cases) {
    ProgramResult r = Tool(c.args);
    EXPECT_EQ(r.exitCode, 1) << c.says;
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
