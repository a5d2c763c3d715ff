/*
 * Plays the two ending rolls as scene loops. The texts of every language are parsed once, on first
 * use, from the compiled-in files; a file that fails to parse leaves that language with no rows.
 * RunRoll draws the stars each frame and lets EndingRoll::Frame decide which rows are drawn, at
 * what height and opacity; once the final roll is done it fades in the title and waits for a
 * click. EndingRoll keeps a timer, height and opacity per line slot and advances them by one step
 * at most every other frame, depending on the frame's ticks.
 */
#include "game/scenes/ending_roll.h"

#include <algorithm>
#include <array>
#include <memory>
#include <sstream>

#include "formats/save_data.h"
#include "game/game_state.h"
#include "game/scenes/frame_clock.h"
#include "game/scenes/scene_frame.h"
#include "game/scenes/scene_host.h"
#include "game/scenes/scenes.h"
#include "render/picture_slots.h"
#include "sound/music_numbers.h"

// The language files, compiled in (ending_texts_data.cpp is made by the build).
extern const char* const kEndingTextFiles[kLanguageCount];

namespace {

// A line's life: steps 0 to 199 fading in, 200 to 399 at full opacity, 400 to 599 fading out; at
// 600 it is not drawn and counts as ended.
constexpr int32_t kLifeSteps = 600;
constexpr int32_t kFirstPartLast = 7;  // the first-part roll ends when this many lines have ended
constexpr int32_t kFinalLast = 36;

struct RollTexts {
  std::vector<std::string> firstPart, final;
};

const std::array<RollTexts, kLanguageCount>& AllRolls() {
  // A function-local static, so the parsing runs once, on the first call, and later calls share
  // the result.
  static const std::array<RollTexts, kLanguageCount> rolls = [] {
    std::array<RollTexts, kLanguageCount> all;
    for (int i = 0; i < kLanguageCount; ++i) {
      RollTexts& t = all[static_cast<size_t>(i)];
      // A failed file is reset rather than kept half read, so EndingRows gives that language empty
      // rows and RunRoll draws nothing for it.
      if (!ParseEndingText(kEndingTextFiles[i], t.firstPart, t.final, nullptr)) t = RollTexts{};
    }
    return all;
  }();
  return rolls;
}

// On entry `line` must hold the section's header; on return it holds the line that ended the
// section (the next header, or the last line read at the end of the input), which the caller
// checks next.
bool ReadSection(std::istringstream& in, std::string& line, const char* name, size_t rows,
                 std::vector<std::string>& out, std::string* error) {
  out.clear();
  if (line != std::string("[") + name + "]") {
    if (error != nullptr) *error = std::string("missing [") + name + "]";
    return false;
  }
  while (std::getline(in, line)) {
    // Strips the CR of a CR LF line end, so headers compare equal in files written either way.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.front() == '[') break;
    out.push_back(line.empty() ? " " : line);
  }
  // The row count must be exact: twelve rows under [first-part] fail with "[first-part] has 12
  // rows, not 13".
  if (out.size() != rows) {
    if (error != nullptr)
      *error = std::string("[") + name + "] has " + std::to_string(out.size()) + " rows, not " + std::to_string(rows);
    return false;
  }
  return true;
}

void RunRoll(SceneHost& host, RollKind kind) {
  GameState& g = host.Game();
  const SaveData& r = host.Record();
  host.ForgetCurrentBgm();
  host.PlayBgm(BgmFileName(kind == RollKind::FirstPart ? MUSIC_FIRST_PART_ENDING : MUSIC_FINAL_ENDING));
  // Both stamps take the time now, before the loop's first frame.
  host.Clock().GetElapsedMs(g.frameStamp);
  host.Clock().GetElapsedMs(g.lastFrameStamp);
  int32_t ticks = 1;
  int32_t titleOpacity = 0;
  auto roll = std::make_unique<EndingRoll>(kind);
  const std::vector<std::string>& rows = EndingRows(kind, r.language);
  for (;;) {
    host.ClearScene();
    host.BeginScene2();
    StepAndDrawStars(host, ticks, 255);
    const EndingRoll::Result result = roll->Frame(ticks, [&](int32_t row, int32_t yOffset, int32_t opacity) {
      // Slots run up to kRollLineSlots, past the text's rows (and every row when the language has
      // none); those slots draw nothing.
      if (row < static_cast<int32_t>(rows.size()))
        host.TextDraw(rows[static_cast<size_t>(row)], r.screenWidth / 2 - 250, r.screenHeight / 2 + yOffset, 255, 255,
                      255, opacity);
    });
    if (result == EndingRoll::Result::Ended) {
      host.FadeOutBgm();
      return;
    }
    if (roll->done()) {
      // The title rises by the frame's ticks, reaching full opacity after 255 ticks.
      titleOpacity = std::min(titleOpacity + ticks, 255);
      const int32_t W = host.BackBufferWidth(), H = host.BackBufferHeight();
      // The title fills the middle half of the width, from an eighth to half the height: with W
      // 1920 and H 1080, x 480 to 1440 and y 135 to 540.
      host.DrawSprite(titleOpacity, W / 2 - W / 4, H / 8, W / 2 + W / 4, H / 2, PICTURE_TITLE, 0.0f, 0xFFFFFF);
      // Read every frame, so that only clicks made once the title is whole count.
      const bool clicked = host.HasKeyboardFocus() && LeftDownOrClicked(host);
      if (titleOpacity == 255 && clicked) {
        host.FadeOutBgm();
        StarFadeOut(host);
        // The opening sequence follows only when the renderer survived the fade.
        if (host.RendererAlive()) OpeningSequence(host);
        return;
      }
    }
    ticks = FinishSceneFrame(host, g.frameStamp);
    // The loop ends too when the renderer is gone.
    if (!host.RendererAlive()) return;
  }
}

}  // namespace

bool ParseEndingText(const std::string& text, std::vector<std::string>& firstPart, std::vector<std::string>& final,
                     std::string* error) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The preamble stops at the first line starting with '['; any other non-empty line must start
    // with '#'. Input with no header leaves its last line in `line`, and ReadSection reports the
    // missing [first-part].
    if (!line.empty() && line.front() == '[') break;
    if (!line.empty() && line.front() != '#') {
      if (error != nullptr) *error = "text before the first section";
      return false;
    }
  }
  if (!ReadSection(in, line, "first-part", kFirstPartRows, firstPart, error)) return false;
  if (!ReadSection(in, line, "final", kFinalRows, final, error)) return false;
  // The line that ended the final section must be exactly [end].
  if (line != "[end]") {
    if (error != nullptr) *error = "missing [end]";
    return false;
  }
  return true;
}

const std::vector<std::string>& EndingRows(RollKind kind, int language) {
  static const std::vector<std::string> none;
  // A language outside 0 to kLanguageCount - 1 gets the shared empty vector.
  if (language < 0 || language >= kLanguageCount) return none;
  const RollTexts& t = AllRolls()[static_cast<size_t>(language)];
  return kind == RollKind::FirstPart ? t.firstPart : t.final;
}

int EndingRowWidth(RollKind kind, int language) {
  if (kind == RollKind::Final) return 200;
  switch (language) {
    case LANGUAGE_JAPANESE: case LANGUAGE_CHINESE: case LANGUAGE_KOREAN: case LANGUAGE_PORTUGUESE: return 40;
    case LANGUAGE_FRENCH: case LANGUAGE_ITALIAN: case LANGUAGE_SPANISH: return 50;
    default: return 100;
  }
}

EndingRoll::EndingRoll(RollKind kind) : kind_(kind) {
  // Every slot starts 150 below the screen's middle and rises by one per step, so a line stands
  // 450 above the middle when it ends at step 600.
  std::fill(std::begin(lineY_), std::end(lineY_), 150);
  std::fill(std::begin(lineOpacity_), std::end(lineOpacity_), 0);
  std::fill(std::begin(lineTimer_), std::end(lineTimer_), 0);
}

EndingRoll::Result EndingRoll::Frame(int32_t ticks,
                                     const std::function<void(int32_t, int32_t, int32_t)>& draw) {
  // A step runs only on frames where the accumulator is 0. With 1 tick per frame it goes 0 (step),
  // 1 (redraw), 2 reset to 0 (step), so a step every other frame; with 2 or more ticks every frame
  // steps. The final roll, once done, neither steps nor draws.
  if (stepAccumulator_ == 0 && !(kind_ == RollKind::Final && done_)) {
    // The live lines are the slots from finished_ up to started_ - 1, capped at the slot count.
    const int32_t from = finished_, to = std::min(started_, kRollLineSlots);
    for (int32_t i = from; i < to; ++i) {
      const int32_t T = lineTimer_[i];
      if (T < 200) {
        lineOpacity_[i] = std::min(lineOpacity_[i] + 2, 255);
        draw(i, lineY_[i], lineOpacity_[i]);
      } else if (T < 400) {
        draw(i, lineY_[i], 255);
      } else if (T < kLifeSteps) {
        lineOpacity_[i] = std::max(lineOpacity_[i] - 2, 0);
        draw(i, lineY_[i], lineOpacity_[i]);
      }
      lineY_[i] -= 1;
      if (T == kLifeSteps) {
        ++finished_;
        // The first-part roll returns at once, leaving the later lines of this step unmoved and
        // undrawn.
        if (kind_ == RollKind::FirstPart && finished_ == kFirstPartLast) {
          ++steps_;
          return Result::Ended;
        }
        if (kind_ == RollKind::Final && finished_ == kFinalLast) done_ = true;
      }
      lineTimer_[i] = T + 1;
    }
    if (finished_ < kRollLineSlots && lineTimer_[finished_] % 100 == 0 && lineTimer_[finished_] != 0) ++started_;
    ++steps_;
  } else if (stepAccumulator_ != 0) {
    for (int32_t i = finished_; i < std::min(started_, kRollLineSlots); ++i) draw(i, lineY_[i], lineOpacity_[i]);
  }
  stepAccumulator_ += ticks;
  // Any count of 2 or more resets to 0; the remainder is not kept.
  if (stepAccumulator_ >= 2) stepAccumulator_ = 0;
  if (done_) {
    // The lines after the last that counts vanish at once.
    started_ = 0;
    finished_ = 0;
  }
  return Result::Continue;
}

void FirstPartEnding(SceneHost& host) { RunRoll(host, RollKind::FirstPart); }
void FinalEnding(SceneHost& host) { RunRoll(host, RollKind::Final); }
