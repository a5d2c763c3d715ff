// Pictures of every screen around stage play, from the real game run headless at 1600 x 900:
// loading, opening, title menu, options, stage select, music room, both ending rolls and the
// title picture after the final one.
//   game_capture OUTDIR [LANGUAGE]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "formats/save_data.h"
#include "game/game_state.h"  // kShippedStageCount
#include "game/harness/game_harness.h"
#include "game/scenes/loading.h"
#include "game/scenes/title_layout.h"
#include "platform/window/messages.h"
#include "render/screenshot.h"

namespace {

// The window size also drives the menu, option, stage and music positions, so the pointer lands on
// the same items in every picture.
constexpr int kW = 1600, kH = 900;
// The number of pictures the script saves (one loading shot and ten in OnFrame); Report checks the
// tally against it.
constexpr size_t kPictures = 11;

// Points at the main-menu entry with this item; an item not in kMainMenu leaves the pointer where
// it was.
void PointAt(GameHarness& g, int32_t item) {
  for (const MenuEntry& e : kMainMenu)
    if (e.item == item) g.MoveMouse(MainMenuTextX(e, kW) + 10, MainMenuTextY(e, kH) - 5);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: game_capture OUTDIR [LANGUAGE]\n");
    return 2;
  }
  std::string out, why;
  // out is used as a prefix: the picture names are appended to it directly.
  if (!PictureFolder(argv[1], out, &why)) {
    std::fprintf(stderr, "game_capture: %s cannot take the pictures: %s\n", argv[1], why.c_str());
    return 2;
  }
  // Without a second argument the language is 1; atoi reads a non-number as 0.
  const int language = argc > 2 ? std::atoi(argv[2]) : 1;
  HarnessOptions o;
  o.width = kW;
  o.height = kH;
  o.language = language;
  o.workPerFrameMs = 40;  // three ticks a frame
  // Applied to the record before the run, so every capture starts from the same progress and star
  // setting.
  o.editRecord = [](SaveData& r) {
    r.progress = kShippedStageCount;
    r.starAmountIndex = 0;
  };
  GameHarness h(o);
  PictureTally pictures;
  auto save = [&](GameHarness& g, const std::string& path) { pictures.Note(path, g.SaveFrame(path)); };
  bool saved = false;
  h.OnLoadingFrame([&](GameHarness& g) {
    // The flag keeps a single loading picture: the first loading frame at 40 percent or more.
    if (g_loadPercent.load() >= 40 && !saved) {
      save(g, out + "01-loading.png");
      saved = true;
    }
  });
  // The script: a step every few frames; each step waits until its frame has come.
  int next = 60, step = 0;
  // One step per frame at most, and only once frame() reaches next. Most steps add to next rather
  // than to the current frame, so waits add up: step 0 at frame 60 sets next to 150.
  h.OnFrame([&](GameHarness& g) {
    if (g.frame() < next) return;
    auto shot = [&](const char* name) { save(g, out + name); };
    // The comma presses the left button and then sets the next step two frames ahead.
    auto click = [&] { g.Button(win::VK_LBUTTON, true), next = g.frame() + 2; };
    switch (step++) {
      case 0: shot("02-opening.png"); g.Click(kW / 2, kH - 10, 2); next += 90; break;
      case 1: shot("03-title.png"); PointAt(g, ITEM_OPTIONS); next += 2; break;
      case 2: g.Click(kW / 2, kH - 10, 2); next += 6; break;
      case 3: g.MoveMouse(OptionCellX(5, kW) + 5, OptionRowY(ROW_EFFECT_VOLUME, kH) - 10); next += 2; break;
      case 4: shot("04-options.png"); g.RightClick(); next += 4; break;
      case 5: PointAt(g, ITEM_STAGE_SELECT); next += 2; break;
      case 6: g.Click(kW / 2, kH - 10, 2); next += 6; break;
      case 7: g.MoveMouse(StageTextX(37, kW) + 5, StageTextY(37, kH) + 10); next += 2; break;
      case 8: shot("05-stage-select.png"); g.RightClick(); next += 4; break;
      case 9: PointAt(g, ITEM_MUSIC_ROOM); next += 2; break;
      case 10: g.Click(kW / 2, kH - 10, 2); next += 6; break;
      case 11: g.MoveMouse(MusicTrackX(kW) + 5, MusicTrackY(kRoomFirstPartEndingTrack, kH) - 5); next += 2; break;
      case 12: shot("06-music-room.png"); g.RightClick(); next += 4; break;
      case 13: PointAt(g, ITEM_FIRST_PART_ENDING); next += 2; break;
      case 14: g.Click(kW / 2, kH - 10, 2); next += 90 + 450; break;  // fades, then 450 steps
      case 15: shot("07-first-part-ending.png"); next += 1350; break;
      case 16: PointAt(g, ITEM_FINAL_ENDING); next += 2; break;
      case 17: g.Click(kW / 2, kH - 10, 2); next += 90 + 650; break;
      case 18: shot("08-final-ending-afterword.png"); next += 1300; break;
      case 19: shot("09-final-ending-staff.png"); next += 1750; break;
      case 20: shot("10-final-ending-last-lines.png"); next += 500; break;
      // The last step points at the end item and presses; further calls fall to default and do
      // nothing.
      case 21: shot("11-final-ending-title.png"); PointAt(g, ITEM_END_OF_GAME); click(); break;
      default: break;
    }
  });
  // Without a window no frame runs and the exit code is 1.
  if (!h.CreateWindow()) return 1;
  h.RunInitGame();
  std::printf("%d frames, %zu pictures\n", h.frame(), pictures.written());
  // Exit 0 only when Report accepts the written pictures against the expected eleven.
  return pictures.Report("game_capture", kPictures) ? 0 : 1;
}
