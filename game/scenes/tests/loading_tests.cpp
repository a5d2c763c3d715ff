// The start-up load's order and progress, the loading screen's panel and loop, and the star
// transitions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/model_table.h"
#include "formats/save_data.h"  // kLanguageCount, Language
#include "game/scenes/loading.h"
#include "game/scenes/scene_frame.h"
#include "game/scenes/tests/fake_scene_host.h"

namespace {

struct Event {
  std::string what;
  int item;
  int32_t percent, phase;
};

// Records every load with the progress the loading screen would show meanwhile.
struct RecordingLoad : StartupLoadHost {
  std::vector<Event> events;
  bool threadRunning = false;
  int closeAfterModels = -1;  // the window closes after this many models
  int models = 0;
  bool alive = true;

  void Note(const std::string& what, int item) {
    events.push_back({what, item, g_loadPercent.load(), g_loadPhase.load()});
  }
  void DrawLoadingInfo(int32_t, int32_t) override { Note("panel", 0); }
  void LoadTextureSlot(int slot) override { Note("picture", slot); }
  void StartLoadingThread() override {
    threadRunning = true;
    Note("thread", 0);
  }
  void JoinLoadingThread() override {
    EXPECT_EQ(g_loadingDone.load(), 1);
    threadRunning = false;
    Note("join", 0);
  }
  void PumpOneMessage() override {}
  bool RendererAlive() override { return alive; }
  void LoadSoundBuffer(int slot) override { Note("sound", slot); }
  void LoadModel(int handle) override {
    Note("model", handle);
    if (++models == closeAfterModels) alive = false;
  }
  void AppendEmptyModel() override { Note("empty", static_cast<int>(events.size())); }
  void SetEffectVolume() override { Note("volume", 0); }

  std::vector<Event> Of(const std::string& what) const {
    std::vector<Event> out;
    for (const Event& e : events)
      if (e.what == what) out.push_back(e);
    return out;
  }
};

TEST(StartupLoad, ProgressSequenceWithMotionOn) {
  SaveData record;
  SetSaveDataDefaults(record);
  RecordingLoad load;
  ASSERT_TRUE(RunStartupLoad(load, record));

  // The star picture comes before the thread, at 0; then the pictures raise the progress to 10.
  ASSERT_GE(load.events.size(), 3u);
  EXPECT_EQ(load.events[0].what, "panel");
  EXPECT_EQ(load.events[1].what, "picture");
  EXPECT_EQ(load.events[1].item, 0);
  EXPECT_EQ(load.events[2].what, "thread");
  const std::vector<Event> pictures = load.Of("picture");
  const int slots[] = {0, 1, 2, 3, 4, 10, 11, 12, 13, 14, 15, 16, 17};
  const int32_t shownBefore[] = {0, 0, 1, 2, 2, 3, 4, 5, 6, 7, 7, 8, 9};
  ASSERT_EQ(pictures.size(), 13u);
  for (size_t i = 0; i < pictures.size(); ++i) {
    EXPECT_EQ(pictures[i].item, slots[i]);
    EXPECT_EQ(pictures[i].percent, shownBefore[i]) << "slot " << slots[i];
  }
  // Sound effects 1 to 14 at 11 to 24, phase 1.
  const std::vector<Event> sounds = load.Of("sound");
  ASSERT_EQ(sounds.size(), 14u);
  for (int s = 0; s < 14; ++s) {
    EXPECT_EQ(sounds[static_cast<size_t>(s)].item, s + 1);
    EXPECT_EQ(sounds[static_cast<size_t>(s)].percent, 11 + s);
    EXPECT_EQ(sounds[static_cast<size_t>(s)].phase, LOAD_PHASE_SOUNDS);
  }
  // All 171 models, 20 rising to 88; the character and its frames in phase 0, the rest phase 2.
  const std::vector<Event> models = load.Of("model");
  ASSERT_EQ(models.size(), 171u);
  EXPECT_TRUE(load.Of("empty").empty());
  EXPECT_EQ(models.front().percent, 20);
  EXPECT_EQ(models.back().percent, 88);
  for (const Event& m : models) {
    EXPECT_EQ(m.percent, ModelLoadPercent(m.item));
    EXPECT_EQ(m.phase, IsCharacterModel(m.item) ? LOAD_PHASE_CHARACTERS : LOAD_PHASE_DATA) << m.item;
  }
  // The effect volume, then the end of the thread.
  EXPECT_EQ(load.events[load.events.size() - 2].what, "volume");
  EXPECT_EQ(load.events.back().what, "join");
  EXPECT_FALSE(load.threadRunning);
}

TEST(StartupLoad, MotionOffKeepsEveryHandleAndClosingStopsTheLoad) {
  SaveData record;
  SetSaveDataDefaults(record);
  record.motion = 0;
  RecordingLoad load;
  ASSERT_TRUE(RunStartupLoad(load, record));
  // The twelve frames are not read, but each still takes its place in the list.
  EXPECT_EQ(load.Of("model").size(), 171u - 12u);
  EXPECT_EQ(load.Of("empty").size(), 12u);
  int handle = 0;
  for (const Event& e : load.events) {
    if (e.what != "model" && e.what != "empty") continue;
    if (e.what == "model") {
      EXPECT_EQ(e.item, handle);
    } else {
      EXPECT_TRUE(handle != 0 && IsCharacterModel(handle));  // a walk frame
      EXPECT_EQ(e.phase, LOAD_PHASE_DATA);
    }
    ++handle;
  }
  EXPECT_EQ(handle, 171);

  // The window closes while the models load: the load stops, and the thread has ended.
  RecordingLoad closing;
  closing.closeAfterModels = 30;
  record.motion = 1;
  EXPECT_FALSE(RunStartupLoad(closing, record));
  EXPECT_EQ(closing.Of("model").size(), 30u);
  EXPECT_TRUE(closing.Of("volume").empty());
  EXPECT_EQ(closing.events.back().what, "join");
  EXPECT_FALSE(closing.threadRunning);
}

TEST(LoadingScreen, PanelLinesAndLoadingLine) {
  EXPECT_EQ(LoadingLine(1, 0, LOAD_PHASE_SOUNDS), "Loading sound effects, please wait.           0%/88%");
  EXPECT_EQ(LoadingLine(1, 88, LOAD_PHASE_DATA), "Data loading in progress, please wait.       88%/88%");
  EXPECT_EQ(LoadingLine(0, 5, LOAD_PHASE_SOUNDS), "効果音ロード中です、お待ちください。   5％/88％");
  EXPECT_EQ(LoadingLine(12, 5, 0), "");

  FakeSceneHost h;
  h.record.language = LANGUAGE_JAPANESE;
  h.record.effects = 0;
  h.record.anisotropyIndex = 4;
  h.record.motion = 0;
  h.hiRes = true;
  DrawLoadingInfo(h, 0, 0);
  ASSERT_EQ(h.texts.size(), 6u);
  EXPECT_EQ(h.texts[1].text, "エフェクトモード：OFF");
  EXPECT_EQ(h.texts[2].text, "異方体フィルタリング：×16倍");
  EXPECT_EQ(h.texts[3].text, "キャラスタンドモード");
  EXPECT_EQ(h.texts[4].text, "ハイレゾリューション音源モード(96kHz/24bit)");
  EXPECT_EQ(h.texts[5].y, 900 - 90);
  // Phase 0 is the character line; a filtering index out of range shows the label alone.
  h.texts.clear();
  h.record.anisotropyIndex = 7;
  DrawLoadingInfo(h, 20, 0);
  EXPECT_EQ(h.texts[2].text, "異方体フィルタリング：");
  EXPECT_NE(h.texts[5].text.find("キャラロード中"), std::string::npos);
  // No panel for a language above 11.
  h.texts.clear();
  h.record.language = kLanguageCount;
  DrawLoadingInfo(h, 20, 0);
  EXPECT_TRUE(h.texts.empty());
}

TEST(LoadingScreen, StarsFadeInAndTheLastFrameStaysWhenLoadingEnds) {
  FakeSceneHost h;
  h.workMs = 40;  // 3 ticks a frame: the stars' opacity grows by 3
  std::vector<int32_t> starAlpha;
  h.onFrame = [&](FakeSceneHost& host, int frame) {
    starAlpha.push_back(host.starAlpha);
    if (frame == 5) g_loadingDone.store(1);
  };
  g_loadingDone.store(0);
  LoadingScreenLoop(h);
  EXPECT_EQ(h.frames, 5);
  EXPECT_EQ(starAlpha, (std::vector<int32_t>{0, 3, 6, 9, 12}));

  // Loading that ends during the very first frame presents exactly one frame.
  FakeSceneHost once;
  g_loadingDone.store(1);
  LoadingScreenLoop(once);
  EXPECT_EQ(once.frames, 1);
  g_loadingDone.store(0);
}

TEST(StarTransitions, LastOneHundredThirtyTicksAndStopWithTheRenderer) {
  FakeSceneHost h;
  StarFadeIn(h);
  EXPECT_EQ(h.frames, 131);  // 130 ticks between the first and the last frame
  EXPECT_EQ(h.starAlpha, 255);
  FakeSceneHost slow;
  slow.workMs = 40;  // 3 ticks a frame
  StarFadeOut(slow);
  EXPECT_EQ(slow.frames, 45);
  EXPECT_EQ(slow.starAlpha, 0);

  FakeSceneHost closing;
  closing.onFrame = [](FakeSceneHost& host, int frame) {
    if (frame == 10) host.alive = false;
  };
  StarFadeIn(closing);
  EXPECT_EQ(closing.frames, 10);
}

}  // namespace
