// Whole attempts at small stages with a scripted player: load, walking, the pause menu, falling,
// the clear sequence, records and progress.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <set>

#include "archive/libarc.h"
#include "formats/save_data.h"  // kLanguageCount, Language
#include "game/play/tests/scripted_host.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace {

// Start (1, 1), baggage (1, 2), goal (1, 3), walls around: one push right clears it.
const char* const kOnePush =
    "world 2\nstart 1 1\n"
    "floor\n|-----\n|---G-\n|-----\n"
    "wall\n|#####\n|#...#\n|#####\n"
    "baggage\n|\n|..B\n";

// The goal is three pushes away.
const char* const kLongPush =
    "world 0\nstart 1 1\n"
    "floor\n|-------\n|-----G-\n|-------\n"
    "wall\n|#######\n|#.....#\n|#######\n"
    "baggage\n|\n|..B\n";

// One floor cell; right of it there is none. (Each stage has a goal spot out of reach, so it is
// not cleared at once.)
const char* const kLedge = "world 1\nstart 1 1\nfloor\n|\n|.-\n|\n|\n|\n|.....G\n";

// No floor under the player: the player falls at once.
const char* const kNoFloor = "world 0\nstart 1 1\nfloor\n|\n|\n|\n|\n|\n|.....G\n";

// No goal spot: cleared in the first frame.
const char* const kNoGoal = "world 6\nstart 1 1\nfloor\n|---\n|---\n|---\n";

// Walls all round the start: the player cannot move.
const char* const kBoxedIn =
    "world 0\nstart 1 1\nfloor\n|---\n|---\n|---\n|\n|\n|.....G\nwall\n|###\n|#.#\n|###\n";

constexpr int kW = 320, kH = 180;                  // the fixture's window
constexpr int kLeftOfCentre = 10;                  // walks right (column + 1) at the start yaw
constexpr int kMoveBackX = 160, kMoveBackY = 90;   // inside the move-back item
constexpr int kRetryY = 90 + 80, kEndY = 90 + 130;  // rows of retry and end of game
constexpr int kGiveUpY = 90 + 40;

class Attempt : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayFixture& f = fx;
    f.host.betweenFrames = [this] {
      auto it = at.find(fx.host.frame);
      if (it != at.end()) it->second();
    };
  }
  // Loads the stage file written as `name`, then steps frames until the attempt ends.
  int Play(const char* text, int stage, int maxFrames = 2000) {
    WriteStage(dir.data(), StageFileName(stage), text);
    return fx.Play(stage, maxFrames);
  }
  bool Start(const char* text, int stage) {
    WriteStage(dir.data(), StageFileName(stage), text);
    fx.g->stageNumber = stage;
    fx.attempt = std::make_unique<StageAttempt>(*fx.g, fx.record, fx.host, 110);
    return fx.attempt->Load();
  }
  // Frames until the attempt ends or `n` frames ran; false when it ended.
  bool Step(int n = 1) {
    for (int i = 0; i < n; ++i)
      if (!fx.attempt->Frame()) return false;
    return true;
  }
  void OpenMenu() { fx.g->playState = PLAY_PAUSE_MENU; }  // the middle button's handler
  void ClickAt(int x, int y) {
    fx.host.PointAt(x, y);
    fx.host.PressLeft();
  }

  TempExeFolder dir;
  PlayFixture fx;
  std::map<int64_t, std::function<void()>> at;  // actions after frame N ends
};

TEST_F(Attempt, PlayedToItsClearWithRecordsAndProgressWrittenOnce) {
  fx.record.progress = 4;
  fx.host.writeToDisk = true;
  fx.host.PointAt(kLeftOfCentre, kH / 2);
  at[90] = [&] { fx.host.PressLeft(); };
  int32_t elapsedAtClear = -1;
  fx.host.afterRender = [&] {
    if (fx.attempt->clearing() && elapsedAtClear < 0) elapsedAtClear = fx.g->elapsedTime;
  };
  const int frames = Play(kOnePush, 5);

  EXPECT_EQ(fx.g->stageNumber, 6);
  EXPECT_EQ(fx.g->stepCount, 1);  // the held button walks no further once cleared
  // 90 frames, 20 ticks of pushing, 86 frames of the picture, 128 of the black fade.
  EXPECT_GE(frames, 318);
  EXPECT_LE(frames, 326);
  EXPECT_EQ(fx.record.bestSteps[5], 1);
  EXPECT_GT(elapsedAtClear, 0);
  EXPECT_EQ(fx.record.bestTime[5], elapsedAtClear);
  EXPECT_EQ(fx.record.progress, 5);
  EXPECT_EQ(fx.record.stageWorld[5], 2);
  EXPECT_EQ(fx.host.writes, 1);
  EXPECT_EQ(fx.host.SoundCount(6), 1);
  EXPECT_EQ(fx.host.Count("PlayBgm 3"), 1);
  EXPECT_EQ(fx.host.Count("ArrowCursor"), 1);
  EXPECT_EQ(fx.host.Count("TitleScene"), 0);
  EXPECT_GT(fx.host.fadeOuts, 0);

  // The last frame: the HUD, the clear picture at full strength under the black fade.
  bool hud = false, picture = false, black = false;
  for (const DrawnText& t : fx.host.texts) hud = hud || t.text == "Stage 005  60fps";
  for (const DrawnSprite& s : fx.host.sprites) {
    picture = picture || (s.slot == 3 && s.alpha == 255 && s.left == kW / 4 && s.right == kW * 3 / 4);
    black = black || (s.slot == -1 && s.alpha == 255 && s.right == kW && s.bottom == kH);
  }
  EXPECT_TRUE(hud);
  EXPECT_TRUE(picture);
  EXPECT_TRUE(black);

  // The record file holds the result and the developer tool reads it.
  ProgramResult dump = RunProgram(BuiltBinFolder() + "marv3tool", {"record", "dump", dir.path()});
  ASSERT_EQ(dump.exitCode, 0) << dump.err;
  const nlohmann::json j = nlohmann::json::parse(dump.out);
  EXPECT_EQ(j["progress"], 5);
  EXPECT_EQ(j["bestSteps"][4], 1);
  EXPECT_EQ(j["bestTime"][4], elapsedAtClear);
}

TEST_F(Attempt, FallEndsInARetryWithOneFallSound) {
  fx.host.PointAt(kLeftOfCentre, kH / 2);
  bool fallPicture = false;
  fx.host.betweenFrames = [&] {
    if (fx.host.frame == 90) fx.host.PressLeft();
    for (const DrawnSprite& s : fx.host.sprites) fallPicture = fallPicture || s.slot == 4;
  };
  const int frames = Play(kLedge, 6);
  EXPECT_EQ(fx.g->stageNumber, 6);  // the same stage again
  EXPECT_TRUE(fallPicture);
  EXPECT_EQ(fx.host.SoundCount(13), 1);
  EXPECT_EQ(fx.host.writes, 0);
  // 90 frames, 20 ticks of walking, 167 sinking below -100, then 86 of the black cover.
  EXPECT_GE(frames, 359);
  EXPECT_LE(frames, 363);

  // The retry starts the stage afresh.
  fx.host.ReleaseLeft();
  ASSERT_TRUE(Start(kLedge, 6));
  EXPECT_EQ(fx.g->stage.playerHeight(), 0.0f);
  EXPECT_EQ(fx.host.playerZ, 12.0f);
  EXPECT_EQ(fx.g->undoCount, 0);
  EXPECT_EQ(fx.attempt->openingAlpha(), 255);
}

TEST_F(Attempt, FallSoundPlaysOncePerFallEvenUnderTheOpeningCover) {
  Play(kNoFloor, 8, 400);
  EXPECT_EQ(fx.host.SoundCount(13), 1);
  EXPECT_EQ(fx.g->stageNumber, 8);
}

TEST_F(Attempt, NoFallSoundWhenTheFallBeginsUnderThePauseMenu) {
  fx.host.PointAt(kLeftOfCentre, kH / 2);
  fx.host.betweenFrames = [&] {
    if (fx.host.frame == 90) fx.host.PressLeft();
    if (fx.host.frame == 91) {
      fx.host.ReleaseLeft();
      OpenMenu();  // the step off the ledge goes on under the menu
    }
  };
  Play(kLedge, 6);
  EXPECT_EQ(fx.g->stageNumber, 6);  // the fall still ends in a retry
  EXPECT_EQ(fx.host.SoundCount(13), 0);
}

TEST_F(Attempt, MoveBackRestoresTheStart) {
  ASSERT_TRUE(Start(kLongPush, 7));
  const StageImage start = fx.g->stage.image;
  const float startX = fx.host.playerX, startZ = fx.host.playerZ;
  ASSERT_TRUE(Step(90));
  fx.host.PointAt(kLeftOfCentre, kH / 2);
  fx.host.PressLeft();
  ASSERT_TRUE(Step(40));  // the second push has started
  fx.host.ReleaseLeft();
  ASSERT_TRUE(Step(5));
  ASSERT_EQ(fx.g->stepCount, 2);
  ASSERT_EQ(fx.g->undoCount, 2);
  ASSERT_EQ(fx.g->stage.image.baggage[1][4], BAGGAGE_PLAIN);

  for (int undo = 2; undo >= 0; --undo) {
    fx.host.PointAt(kMoveBackX, kMoveBackY);
    OpenMenu();
    ASSERT_TRUE(Step());  // the menu opens
    bool grey = false;
    for (const DrawnText& t : fx.host.texts)
      if (t.text == "Move back[" + std::to_string(undo) + "times]") grey = t.red == 128;
    EXPECT_EQ(grey, undo == 0);
    ClickAt(kMoveBackX, kMoveBackY);
    ASSERT_TRUE(Step());
    fx.host.ReleaseLeft();
    if (undo == 0) {
      EXPECT_EQ(fx.g->playState, PLAY_PAUSE_MENU);  // the greyed item does nothing
      fx.g->playState = PLAY_PLAYING;
    } else {
      EXPECT_EQ(fx.g->playState, PLAY_PLAYING);
      EXPECT_EQ(fx.g->undoCount, undo - 1);
    }
  }
  EXPECT_EQ(fx.host.playerX, startX);
  EXPECT_EQ(fx.host.playerZ, startZ);
  EXPECT_EQ(std::memcmp(&fx.g->stage.image, &start, sizeof start), 0);
  EXPECT_EQ(fx.g->stepCount, 2);  // Move back does not change the counters
}

TEST_F(Attempt, PauseActions) {
  struct Case {
    int y;
    bool byPad;
    const char* call;
    int stageAfter;
    int minFrames, maxFrames;  // frames after the choice until the attempt ends
  } cases[] = {
      {kEndY, false, "CloseGame", -1, 1, 1},    // the mouse closes the game in the same frame
      {kEndY, true, "CloseGame", -1, 85, 87},   // the pad fades to black first
      {kRetryY, false, nullptr, 9, 85, 87},
      {kGiveUpY, false, "TitleScene", 4, 85, 87},
  };
  for (const Case& c : cases) {
    PlayFixture f;
    f.host.titleSceneStage = 4;
    WriteStage(dir.data(), "stage009.map", kBoxedIn);
    f.g->stageNumber = 9;
    StageAttempt attempt(*f.g, f.record, f.host, 110);
    ASSERT_TRUE(attempt.Load());
    for (int i = 0; i < 90; ++i) ASSERT_TRUE(attempt.Frame());
    f.g->playState = PLAY_PAUSE_MENU;
    ASSERT_TRUE(attempt.Frame());
    if (c.byPad) {
      PlayPadState().menu = PauseJoystick{3, false, 0};
      f.host.pad.present = true;
      f.host.pad.buttons[0] = 1;
      f.host.PointAt(0, 0);
      f.g->mouseMoved = 1;
    } else {
      f.host.PointAt(kW / 2, c.y);
      f.host.PressLeft();
    }
    int frames = 0;
    while (frames < 200 && attempt.Frame()) ++frames;
    ++frames;
    EXPECT_GE(frames, c.minFrames) << c.y;
    EXPECT_LE(frames, c.maxFrames) << c.y;
    EXPECT_EQ(f.g->stageNumber, c.stageAfter) << c.y;
    if (c.call != nullptr) { EXPECT_EQ(f.host.Count(c.call), 1) << c.call; }
    EXPECT_EQ(f.host.writes, 0);
    if (c.byPad) { EXPECT_EQ(f.host.SoundCount(8), 1); }
    PlayPadState() = PlayPadLatches{};
  }
}

TEST_F(Attempt, ClearExitsByStage) {
  struct Case {
    int stage, progressBefore, progressAfter, stageAfter, writes;
    std::vector<std::string> calls;
  } cases[] = {
      {7, 3, 7, 8, 1, {}},
      {7, 20, 20, 8, 1, {}},
      {100, 105, 105, 101, 1, {"StarFadeIn", "FinalEnding", "StarFadeOut"}},
      {100, 99, 100, 101, 1, {"StarFadeIn", "FinalEnding", "StarFadeOut"}},
      {110, 109, 110, 111, 1, {"StarFadeIn", "TitleScene"}},
      {299, 12, 12, 111, 0, {"TitleScene"}},
  };
  for (const Case& c : cases) {
    PlayFixture f;
    f.host.titleSceneStage = 111;
    f.record.progress = c.progressBefore;
    f.record.bestSteps[299] = 5;  // the home-made stage never keeps a record
    WriteStage(dir.data(), StageFileName(c.stage), kNoGoal);
    EXPECT_LT(f.Play(c.stage), 300);
    EXPECT_EQ(f.record.progress, c.progressAfter) << c.stage;
    EXPECT_EQ(f.g->stageNumber, c.stageAfter) << c.stage;
    EXPECT_EQ(f.host.writes, c.writes) << c.stage;
    EXPECT_EQ(f.record.bestSteps[c.stage], 0) << c.stage;  // cleared without a step
    std::vector<std::string> scenes;
    for (const std::string& s : f.host.calls)
      if (s == "StarFadeIn" || s == "StarFadeOut" || s == "FinalEnding" || s == "TitleScene") scenes.push_back(s);
    EXPECT_EQ(scenes, c.calls) << c.stage;
    EXPECT_EQ(f.host.Count("PlayBgm 9"), 1);
    EXPECT_EQ(f.host.Count("StartWorld 6"), 1);
  }
}

TEST_F(Attempt, LoadPreparesRecordsAndScene) {
  fx.record.bestSteps[7] = 0;
  fx.record.bestTime[7] = 4321;
  ASSERT_TRUE(Start(kLongPush, 7));
  EXPECT_EQ(fx.record.bestSteps[7], NO_RECORD_STEPS);
  EXPECT_EQ(fx.record.bestTime[7], 4321);
  EXPECT_EQ(fx.g->goalTotal, 1);
  EXPECT_EQ(fx.g->playState, PLAY_NONE);
  EXPECT_EQ(fx.host.cameraYaw, 6.245f);
  EXPECT_EQ(fx.host.cameraPitch, -0.82899976f);
  EXPECT_EQ(fx.host.zoomTarget, -150.0f);
  EXPECT_EQ(fx.host.zoomCurrent, -150.0f);
  EXPECT_EQ(fx.host.playerX, 12.0f);
  EXPECT_EQ(fx.host.playerZ, 12.0f);
  EXPECT_EQ(fx.attempt->minimapBounds().maxCol, 8);
  EXPECT_EQ(fx.host.registrations, 1);
  EXPECT_GT(fx.host.sceneSubmissions, 20);
  EXPECT_EQ(fx.host.Count("StartWorld 0"), 1);
  // With effects off no world set-up runs, but the zoom still starts at its target.
  PlayFixture off;
  off.record.effects = 0;
  off.g->stageNumber = 7;
  StageAttempt a(*off.g, off.record, off.host, 110);
  ASSERT_TRUE(a.Load());
  EXPECT_EQ(off.host.Count("StartWorld 0"), 0);
  EXPECT_EQ(off.host.zoomCurrent, -150.0f);
  // The home-made stage starts without a record at every load.
  WriteStage(dir.data(), "stagexxx.map", kLongPush);
  PlayFixture home;
  home.record.bestSteps[299] = 12;
  home.record.bestTime[299] = 3400;
  home.g->stageNumber = 299;
  StageAttempt h(*home.g, home.record, home.host, 110);
  ASSERT_TRUE(h.Load());
  EXPECT_EQ(home.record.bestSteps[299], NO_RECORD_STEPS);
  EXPECT_EQ(home.record.bestTime[299], NO_RECORD_TIME);
}

TEST_F(Attempt, UnplayableStageFilesShowAMessageAndReturnToTheTitle) {
  StageImage bad{};
  bad.startRow = bad.startColumn = 1;
  std::vector<uint8_t> worldNine(bad.bytes(), bad.bytes() + sizeof bad);
  worldNine.back() = 9;
  std::vector<uint8_t> noStart = worldNine;
  noStart.back() = 0;
  noStart[14400] = noStart[14401] = 255;
  std::vector<uint8_t> startOnBaggage = noStart;  // the player would start inside the crate
  startOnBaggage[14400] = startOnBaggage[14401] = 1;
  startOnBaggage[7200 + 1 * kGridSize + 1] = BAGGAGE_ARROW_LEFT;
  const std::vector<uint8_t> shortFile(worldNine.begin(), worldNine.begin() + 100);
  const std::vector<uint8_t> brokenFrame = {0x28, 0xb5, 0x2f, 0xfd, 1, 2};
  struct Case {
    const char* what;
    const std::vector<uint8_t>* bytes;  // null: no file
    bool packed;                        // the bytes are the packed file's
  } cases[] = {{"cannot be opened", nullptr, false},
               {"shorter", &shortFile, false},
               {"world", &worldNine, false},
               {"start cell", &noStart, false},
               {"has baggage on its start cell", &startOnBaggage, false},
               {"stage012.map.Marv3data is damaged", &brokenFrame, true}};
  for (const Case& c : cases) {
    PlayFixture f;
    const std::string name = "stage012.map";
    std::remove((dir.data() + name).c_str());
    std::remove((dir.data() + name + ".Marv3data").c_str());
    if (c.bytes != nullptr) WriteBytes(dir.data() + name + (c.packed ? ".Marv3data" : ""), *c.bytes);
    f.g->stage.image.floor[0][0] = 7;  // the last stage played stays as it was
    f.g->stageNumber = 12;
    f.host.titleSceneStage = 3;
    StageAttempt a(*f.g, f.record, f.host, 110);
    EXPECT_FALSE(a.Load()) << c.what;
    ASSERT_EQ(f.host.messages.size(), 1u) << c.what;
    EXPECT_NE(f.host.messages[0].find(name), std::string::npos);
    EXPECT_NE(f.host.messages[0].find(c.what), std::string::npos) << f.host.messages[0];
    EXPECT_EQ(f.host.Count("TitleScene"), 1);
    EXPECT_EQ(f.g->stageNumber, 3);
    EXPECT_EQ(f.g->stage.image.floor[0][0], 7);
    EXPECT_EQ(f.record.stageWorld[12], 0);
  }
  ClearDamagedEntries();
}

// The home-made stage is a file the player makes with the editor: its message names where the
// game looks for it, for every reason it cannot be played, and why a file that is not a stage
// file it can read could not be opened (a FIFO is refused unopened, so nothing waits).
TEST_F(Attempt, TheHomeMadeStageMessageNamesItsPathAndWhy) {
  const std::string path = dir.data() + "stagexxx.map";
  std::vector<uint8_t> noStart(25203, 0);
  noStart[14400] = noStart[14401] = 255;  // start column and row
  enum Kind { kMissing, kFile, kFolder, kFifo };
  const struct {
    const char* what;
    Kind kind;
    StageStatus status;
    std::string why;
  } cases[] = {{"missing", kMissing, StageStatus::CannotOpen, std::strerror(ENOENT)},
               {"a folder", kFolder, StageStatus::CannotOpen, std::strerror(EISDIR)},
               {"a FIFO", kFifo, StageStatus::CannotOpen, "it is not a regular file"},
               {"no start cell", kFile, StageStatus::StartOutsideGrid, ""}};
  for (const auto& c : cases) {
    std::remove(path.c_str());
    if (c.kind == kFile) WriteBytes(path, noStart);
    if (c.kind == kFolder) {
      ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    }
    if (c.kind == kFifo) {
      ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    }
    PlayFixture f;
    f.record.language = 3;
    f.g->stageNumber = 299;
    StageAttempt a(*f.g, f.record, f.host, 110);
    EXPECT_FALSE(a.Load()) << c.what;
    ASSERT_EQ(f.host.messages.size(), 1u) << c.what;
    EXPECT_EQ(f.host.messages[0], StageLoadMessage(3, c.status, path, c.why)) << c.what;
    if (!c.why.empty()) {
      EXPECT_NE(f.host.messages[0].find("\n(" + c.why + ")\n"), std::string::npos) << c.what;
    }
  }
  std::remove(path.c_str());
}

TEST(StageLoadMessage, SpeaksTheRecordsLanguage) {
  const struct {
    int language;
    const char* part;
  } cases[] = {{0, "遊べません"},     {1, "cannot be played"}, {2, "无法游玩"},    {3, "플레이할 수 없습니다"},
               {4, "Impossible de"}, {5, "Impossibile"},      {6, "No se puede"}, {7, "Não é possível"},
               {8, "لا يمكن"},       {9, "نہیں کھیلا"},        {10, "ကစား၍မရပါ"},   {11, "មិនអាចលេង"},
               {12, "cannot be played"}, {-1, "cannot be played"}};
  const StageStatus statuses[] = {StageStatus::CannotOpen, StageStatus::ShortFile, StageStatus::WorldOutOfRange,
                                  StageStatus::StartOutsideGrid, StageStatus::StartOnBaggage};
  std::set<std::string> distinct;
  for (const auto& c : cases)
    for (StageStatus status : statuses) {
      const std::string text = StageLoadMessage(c.language, status, "stage012.map");
      EXPECT_NE(text.find(c.part), std::string::npos) << c.language << ": " << text;
      EXPECT_NE(text.find("stage012.map"), std::string::npos) << c.language << ": " << text;
      if (c.language >= 0 && c.language < kLanguageCount) distinct.insert(text);
    }
  for (const auto& c : cases) {  // a damaged entry names the file it lies in
    const std::string text = StageDamagedMessage(c.language, "stage012.map", "/game/data/gamedat.afd");
    EXPECT_NE(text.find(c.part), std::string::npos) << c.language << ": " << text;
    EXPECT_NE(text.find("stage012.map"), std::string::npos) << c.language << ": " << text;
    EXPECT_NE(text.find("/game/data/gamedat.afd"), std::string::npos) << c.language << ": " << text;
    if (c.language >= 0 && c.language < kLanguageCount) distinct.insert(text);
  }
  EXPECT_EQ(distinct.size(), 12u * 6u);  // every language says every reason its own way

  // The attempt asks in the record's language.
  TempExeFolder dir;
  PlayFixture f;
  f.record.language = LANGUAGE_JAPANESE;
  f.g->stageNumber = 12;
  StageAttempt a(*f.g, f.record, f.host, 110);
  EXPECT_FALSE(a.Load());
  ASSERT_EQ(f.host.messages.size(), 1u);
  EXPECT_EQ(f.host.messages[0], StageLoadMessage(0, StageStatus::CannotOpen, "stage012.map", std::strerror(ENOENT)));
}

// Mended faults.

TEST_F(Attempt, EscAndClicksBeforeTheStageOrMenuDoNotActLater) {
  fx.host.PressKey(kKeyEscape);
  fx.host.held[kKeyEscape] = false;
  ASSERT_TRUE(Start(kBoxedIn, 10));
  ASSERT_TRUE(Step(90));
  EXPECT_EQ(fx.host.Count("QuitWithoutRecord"), 0);

  // A click on "retry" while playing, then the menu opens: nothing is chosen.
  ClickAt(kW / 2, kRetryY);
  fx.host.ReleaseLeft();
  ASSERT_TRUE(Step(2));
  OpenMenu();
  ASSERT_TRUE(Step(100));
  EXPECT_EQ(fx.attempt->pauseChoice(), PAUSE_NONE);
  EXPECT_EQ(fx.g->playState, PLAY_PAUSE_MENU);

  // Esc now ends the game without the record.
  fx.host.PressKey(kKeyEscape);
  EXPECT_FALSE(Step());
  EXPECT_EQ(fx.host.Count("QuitWithoutRecord"), 1);
  EXPECT_EQ(fx.host.writes, 0);
}

TEST_F(Attempt, ClearRunsToItsEndWhateverHappensDuringIt) {
  ASSERT_TRUE(Start(kOnePush, 11));
  ASSERT_TRUE(Step(90));
  fx.host.PointAt(kLeftOfCentre, kH / 2);
  fx.host.PressLeft();
  ASSERT_TRUE(Step());
  fx.host.ReleaseLeft();
  OpenMenu();  // the push goes on under the menu
  // In the frame that fills the goal, Move back is clicked before the clear is looked at.
  bool clicked = false;
  fx.host.afterRender = [&] {
    if (!clicked && fx.g->goalFilled == fx.g->goalTotal) {
      clicked = true;
      ClickAt(kMoveBackX, kMoveBackY);
    }
  };
  int frames = 0;
  bool padSet = false;
  while (Step()) {
    ASSERT_LT(++frames, 400);
    if (fx.attempt->clearing() && !padSet) {
      // Walking into the baggage with the pad during the clear does nothing.
      padSet = true;
      fx.host.pad.present = true;
      fx.host.pad.x = -1.0f;
    }
  }
  EXPECT_TRUE(clicked);
  EXPECT_TRUE(padSet);
  EXPECT_EQ(fx.g->undoCount, 0);  // Move back was taken
  EXPECT_EQ(fx.g->stageNumber, 12);
  EXPECT_EQ(fx.host.writes, 1);
  EXPECT_EQ(fx.g->moveTicksZ, 0);
  EXPECT_EQ(fx.g->moveTicksX, 0);
}

TEST_F(Attempt, ReleasingTheButtonEndsWalkingAndThePadDoesNotWalkWhilePaused) {
  ASSERT_TRUE(Start(kLongPush, 13));
  ASSERT_TRUE(Step(90));
  fx.host.PointAt(kLeftOfCentre, kH / 2);
  fx.host.PressLeft();
  OpenMenu();
  ASSERT_TRUE(Step(25));
  EXPECT_EQ(fx.g->stepCount, 0);  // no walking under the menu
  fx.host.ReleaseLeft();          // the handler leaves walkHeld alone outside play
  EXPECT_EQ(fx.g->walkHeld, 1);
  ASSERT_TRUE(Step());
  EXPECT_EQ(fx.g->walkHeld, 0);

  fx.host.pad.present = true;
  fx.host.pad.x = -1.0f;  // left on the stick: right on the grid at the start yaw
  ASSERT_TRUE(Step(25));
  EXPECT_EQ(fx.g->stepCount, 0);
  fx.g->playState = PLAY_PLAYING;
  ASSERT_TRUE(Step(25));
  EXPECT_EQ(fx.g->stepCount, 1);
}

TEST_F(Attempt, AQuickClickWalksItsStepAndChoosesInThePauseMenu) {
  ASSERT_TRUE(Start(kLongPush, 13));
  ASSERT_TRUE(Step(90));
  // Press and release within one frame: the button is up again when the button-down message is
  // handed on; the button-up message follows a frame later.
  auto quickClick = [&](int x, int y) {
    ClickAt(x, y);
    fx.host.held[kKeyLeftButton] = false;
    at[fx.host.frame + 1] = [&] { fx.host.ReleaseLeft(); };
  };
  at[91] = [&] { quickClick(kLeftOfCentre, kH / 2); };
  ASSERT_TRUE(Step(60));
  EXPECT_EQ(fx.g->stepCount, 1);
  EXPECT_EQ(fx.g->walkHeld, 0);

  at[152] = [&] { OpenMenu(); };
  at[160] = [&] { quickClick(kMoveBackX, kMoveBackY); };
  ASSERT_TRUE(Step(20));
  EXPECT_EQ(fx.g->undoCount, 0);  // the move was taken back
  EXPECT_EQ(fx.g->playState, PLAY_PLAYING);
  EXPECT_EQ(fx.g->stepCount, 1);  // and the click walked nowhere
}

TEST_F(Attempt, AClearUnderTheOpeningCoverRecordsTheTimePlayed) {
  fx.record.bestTime[15] = 5000;
  fx.host.PointAt(kLeftOfCentre, kH / 2);
  at[1] = [&] { fx.host.PressLeft(); };  // input begins with the cover's first frame
  int64_t clearFrame = 0;
  int32_t shown = -1;
  fx.host.afterRender = [&] {
    if (clearFrame == 0 && fx.g->goalFilled == fx.g->goalTotal) clearFrame = fx.host.frame + 1;
  };
  fx.host.betweenFrames = [&] {
    auto it = at.find(fx.host.frame);
    if (it != at.end()) it->second();
    if (fx.attempt->clearing() && shown < 0) shown = fx.g->elapsedTime;
  };
  Play(kOnePush, 15);
  ASSERT_GT(clearFrame, 1);
  ASSERT_LT(clearFrame, 80);   // under the cover
  EXPECT_EQ(shown, 0);         // whose clock still shows 0
  EXPECT_EQ(fx.record.bestTime[15], 17 * (clearFrame - 1));  // every frame after the first
  EXPECT_EQ(fx.record.bestSteps[15], 1);
}

TEST_F(Attempt, TheClearKeepsPlayStateThreeWhateverTheFocusAndPadDo) {
  ASSERT_TRUE(Start(kOnePush, 16));
  ASSERT_TRUE(Step(90));
  fx.host.PointAt(kLeftOfCentre, kH / 2);
  fx.host.PressLeft();
  int clearFrames = 0;
  int32_t timeAtClear = -1;
  fx.host.betweenFrames = [&] {
    if (!fx.attempt->clearing()) return;
    ++clearFrames;
    if (timeAtClear < 0) timeAtClear = fx.g->elapsedTime;
    EXPECT_EQ(fx.g->playState, PLAY_CLEAR_SEQUENCE) << clearFrames;
    EXPECT_EQ(fx.g->elapsedTime, timeAtClear) << clearFrames;
    // Regaining the focus (the window's activation handler), with the pad's Start held.
    if (fx.g->playState != PLAY_CLEAR_SEQUENCE) fx.g->playState = PLAY_PLAYING;
    fx.host.pad.present = true;
    fx.host.pad.buttons[7] = clearFrames % 16 < 2;
  };
  while (Step()) ASSERT_LT(clearFrames, 400);
  EXPECT_GT(clearFrames, 200);
  EXPECT_EQ(fx.host.SoundCount(9), 0);  // the pause menu never opened
  EXPECT_EQ(fx.g->stageNumber, 17);
  EXPECT_EQ(fx.g->playState, PLAY_NONE);
  PlayPadState() = PlayPadLatches{};
}

TEST_F(Attempt, StartButtonTogglesTheMenuOncePerPress) {
  ASSERT_TRUE(Start(kBoxedIn, 14));
  ASSERT_TRUE(Step(90));
  fx.host.pad.present = true;
  fx.host.pad.buttons[7] = 1;
  ASSERT_TRUE(Step(5));
  EXPECT_EQ(fx.g->playState, PLAY_PAUSE_MENU);
  EXPECT_EQ(fx.host.SoundCount(9), 1);
  fx.host.pad.buttons[7] = 0;
  ASSERT_TRUE(Step(11));
  fx.host.pad.buttons[7] = 1;
  ASSERT_TRUE(Step());
  EXPECT_EQ(fx.g->playState, PLAY_PAUSE_MENU);  // too soon after letting go
  fx.host.pad.buttons[7] = 0;
  ASSERT_TRUE(Step(12));
  fx.host.pad.buttons[7] = 1;
  ASSERT_TRUE(Step());
  EXPECT_EQ(fx.g->playState, PLAY_PLAYING);
  PlayPadState() = PlayPadLatches{};
}

}  // namespace
