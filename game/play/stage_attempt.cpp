/*
 * Runs one attempt at a stage. Load reads the stage through the host, prepares the record entries,
 * resets the attempt and builds the scene once. Frame then runs the frame's ticks, renders, and
 * goes through its 2-D parts in a fixed order: fall and opening cover, HUD, pause menu, chosen
 * action, clear sequence. Any of these parts can end the attempt by returning true, and after
 * EndFrame the mouse and pad input for the next frame is read. The attempt's own progress lives in
 * its alpha counters and flags. GameState and SaveData are shared with the rest of the game, and
 * the controller latches sit in a function-local static that outlasts every attempt.
 */
#include "game/play/stage_attempt.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>

#include "archive/libarc.h"
#include "game/puzzle/model_table.h"
#include "render/picture_slots.h"
#include "sound/effect_slots.h"
#include "sound/music_numbers.h"

namespace {

// White tints the stage pictures; black fills the opening cover, the dim layer and every fade.
constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000;

// The menu sees only the hat's up and down, button 0 and button 1; the sticks, left and right, and
// the other buttons are dropped.
MenuPad MenuPadOf(const PlayPad& p) {
  MenuPad m;
  m.present = p.present;
  m.up = p.povUp;
  m.down = p.povDown;
  m.choose = p.buttons[0] != 0;
  m.back = p.buttons[1] != 0;
  return m;
}

}  // namespace

// The home-made number is checked first, so it never gets a numbered name. Otherwise %03d pads to
// at least three digits: 7 gives "stage007.map" and 123 gives "stage123.map".
std::string StageFileName(int stageNumber) {
  if (stageNumber == kHomeMadeStage) return "stagexxx.map";
  char name[32];
  std::snprintf(name, sizeof name, "stage%03d.map", stageNumber);
  return name;
}

// The read goes into a copy, so a failed or partial read leaves the caller's image as it was; only
// Complete copies it back. An empty extracted path counts as CannotOpen without calling the
// reader. Release runs on both paths before the status is returned.
StageStatus ReadStageForPlay(const std::string& name, StageImage& image, std::string* why) {
  libarc arc;
  const std::string local = arc.Extract(name);
  StageImage read = image;
  const StageStatus status =
      local.empty() ? StageStatus::CannotOpen : ReadStageFile(libarc::PathOf(local), read, nullptr, why);
  arc.Release();
  if (status == StageStatus::Complete) image = read;
  return status;
}

// The default forwards to ReadStageForPlay, so a host that does not override it reads through the
// archive.
StageStatus PlayHost::ReadStage(const std::string& name, StageImage& image, std::string* why) {
  return ReadStageForPlay(name, image, why);
}

// The home-made stage's entries are reset on every load, so its bests never carry over. Any entry
// still 0 becomes the no-record value, so the min() at a clear takes the first result: bestTime 0
// becomes NO_RECORD_TIME, and a clear at 40000 ms then stores 40000.
void PrepareStageRecords(SaveData& record, int n) {
  if (n == kHomeMadeStage) {
    record.bestSteps[n] = NO_RECORD_STEPS;
    record.bestTime[n] = NO_RECORD_TIME;
  }
  if (record.bestSteps[n] == 0) record.bestSteps[n] = NO_RECORD_STEPS;
  if (record.bestTime[n] == 0) record.bestTime[n] = NO_RECORD_TIME;
}

// Progress only grows: clearing stage 5 with progress 8 keeps 8, and with progress 3 it gives 5.
int32_t ProgressAfterClear(int32_t progress, int stageNumber) {
  if (stageNumber == kHomeMadeStage) return progress;
  return std::max(progress, static_cast<int32_t>(stageNumber));
}

// Created on the first call and kept for the whole run, so the Start latch and the menu cursor
// carry over from one attempt to the next.
PlayPadLatches& PlayPadState() {
  static PlayPadLatches latches;
  return latches;
}

StageAttempt::StageAttempt(GameState& g, SaveData& record, PlayHost& host, int32_t stageCount)
    : g_(g), record_(record), host_(host), stageCount_(stageCount) {}

// A failed Load ends at once; otherwise Frame repeats until it reports the end.
void StageAttempt::Run() {
  if (!Load()) return;
  while (Frame()) {
  }
}

bool StageAttempt::Load() {
  if (!host_.HasDevice()) {
    g_.stageNumber = kLeaveGame;  // nothing can be played; the outer loop ends instead of spinning
    return false;
  }
  // The camera's start yaw, pitch and zoom target are set on every load, before the stage is read;
  // zoomCurrent is snapped to the target only after the scene build.
  host_.CameraYaw() = 6.245f;
  host_.CameraPitch() = std::bit_cast<float>(0xBF543954u);
  host_.ZoomTarget() = -150.0f;
  g_.walkFrame = 0;

  const int n = g_.stageNumber;
  // Only numbers 1..kRecordEntries-1 are read. Any other number gets a made-up name for the
  // message and CannotOpen without a read, so the record_ arrays below are indexed only with a
  // known n.
  const bool known = (n >= 1 && n < kRecordEntries);
  const std::string name = known ? StageFileName(n) : "stage" + std::to_string(n) + ".map";
  std::string why;  // the system's reason a file could not be opened
  const StageStatus status = known ? host_.ReadStage(name, g_.stage.image, &why) : StageStatus::CannotOpen;
  if (status != StageStatus::Complete) {
    // Only CannotOpen asks for a damaged entry. A non-empty answer switches the message to the
    // damaged-entry text, which names the raw stage name, not the shown path.
    const std::string damagedIn = status == StageStatus::CannotOpen ? DamagedEntryFile(name) : "";
    // The home-made stage is the player's own plain file: say where it is looked for.
    const std::string shown = n == kHomeMadeStage ? libarc::DataFolder() + name : name;
    host_.Scenes().ShowMessage(damagedIn.empty() ? StageLoadMessage(record_.language, status, shown, why)
                                                 : StageDamagedMessage(record_.language, name, damagedIn));
    g_.stageNumber = kLeaveGame;
    host_.Scenes().TitleScene();
    return false;
  }
  // The world comes from the file and is kept in the stage's record entry. PrepareStageRecords
  // must run before any clear compares against the bests.
  world_ = g_.stage.image.world;
  record_.stageWorld[n] = world_;
  PrepareStageRecords(record_, n);

  // The attempt's state, the player at the start cell, the counters.
  ResetStageAttempt(g_, host_);
  host_.PlayBgmTrack(WorldMusic(world_));

  // Scene build: occluders, the player and every object as character instances.
  host_.PrepareScene();
  host_.RegisterOccluders(g_);
  const PassPlayer player{host_.PlayerX(), host_.PlayerZ(), PlayerModelIndex(record_.motion, g_.walkFrame)};
  host_.SceneSink().Submit(PlayerInstance(g_, player));
  SubmitStagePass(g_, StagePass::Instances, player, 0.0f, host_.SceneSink());
  host_.FinishSceneBuild();
  // The frame stamps restart once loading is done, so the first EndFrame measures from here.
  host_.RestartFrameClock();

  g_.playState = PLAY_NONE;  // the opening cover starts play in the first frame
  g_.pauseStep = PAUSE_STEP_IDLE;
  // Computed once per load from the stage image; DrawHud reuses it every frame.
  bounds_ = ComputeMinimapBounds(g_.stage.image);
  // The zoom starts at its target, so the per-tick zoom steps in Frame stay idle until the target
  // changes; StartWorld expects this.
  host_.ZoomCurrent() = host_.ZoomTarget();
  if (record_.effects != 0) host_.StartWorld(world_);

  // Esc and clicks made before the stage started do not act in it.
  host_.KeyState(kKeyEscape);
  host_.KeyState(kKeyLeftButton);
  return true;
}

bool StageAttempt::Frame() {
  if (host_.Scenes().QuitRequested()) return false;

  const int ticks = g_.ticks;
  for (int i = 0; i < ticks; ++i) {
    PuzzleTick(g_, host_);
    host_.SetCameraTarget(host_.PlayerX(), g_.stage.playerHeight() + 12.0f, host_.PlayerZ());
    g_.animClock += kTickStep;
    // Zoom moves 2 units per tick toward its target. The comparison is on truncated integers, so
    // -150.5 against -150 counts as no difference.
    const int d = static_cast<int>(host_.ZoomTarget()) - static_cast<int>(host_.ZoomCurrent());
    if (d > 0) host_.ZoomCurrent() += 2.0f;
    if (d < 0) host_.ZoomCurrent() -= 2.0f;
    // TickWorld runs once per tick, and each call is passed the whole frame's tick count.
    if (record_.effects != 0) host_.TickWorld(world_, ticks);
  }
  tickTotal_ += ticks;
  // Without a renderer the attempt ends after the ticks, before anything is drawn.
  if (!host_.HasRenderer()) return false;

  host_.RenderFrame(tickTotal_);

  // Each tick adds 17 ms while playing or while no clear count has started (3 ticks add 51). Time
  // and steps are capped at the no-record values, so a recorded best never goes past them.
  if (g_.playState == PLAY_PLAYING || g_.clearCounter == 0) g_.elapsedTime += 17 * ticks;
  g_.elapsedTime = std::min(g_.elapsedTime, NO_RECORD_TIME);
  g_.stepCount = std::min(g_.stepCount, NO_RECORD_STEPS);

  // The || chain stops at the first part that ends the attempt, so the parts after it neither draw
  // nor act in that frame.
  if (FallAndOpening()) return false;
  DrawHud();
  if (PauseMenu() || ChosenAction() || ClearSequence()) return false;
  // Outside a clear, the counter and step are reset every frame, so the PAUSE_STEP_DUE that a move
  // back sets lasts only to the end of this frame.
  if (!clearing_) {
    g_.clearCounter = 0;
    g_.pauseStep = PAUSE_STEP_IDLE;
  }

  // Saved before EndFrame dispatches the window message, so WalkAndPad can tell a press that
  // arrived with this frame (0 before, 1 after).
  walkHeldBeforeMessages_ = g_.walkHeld;
  host_.EndFrame();
  // Closing or a stage number set to leave ends the attempt after the frame has been presented.
  if (host_.Scenes().Closing() || g_.stageNumber == kLeaveGame) return false;
  // Esc counts only with keyboard focus; the query also clears its pressed bit.
  if (host_.HasKeyboardFocus() && (host_.KeyState(kKeyEscape) & kKeyPressedSinceQuery)) {
    host_.Scenes().QuitWithoutRecord();
    return false;
  }
  WalkAndPad();
  return true;
}

// A negative alpha draws nothing and anything above 255 draws opaque. Fade counters can therefore
// run past 255, and the finished cover's -1 disappears.
void StageAttempt::DrawRectClamped(int32_t alpha, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                   int32_t slot, uint32_t colour) {
  if (!host_.HasDevice() || alpha < 0) return;
  host_.DrawSprite(std::min(alpha, 255), left, top, right, bottom, slot, 0.0f, colour);
}

void StageAttempt::DrawFullScreenBlack(int32_t alpha) {
  DrawRectClamped(alpha, 0, 0, host_.BackBufferWidth(), host_.BackBufferHeight(), PICTURE_FILL, kBlack);
}

// Thresholds act on the player's height. Below 0 play stops and walking is released. Below -20 the
// fall picture fades in at 3 per tick over the middle half of the screen (1280x720 gives 320,180
// to 960,540). Below -100 black fades in, and once it passes 255 the attempt ends for a retry,
// unless a clear is under way.
bool StageAttempt::FallAndOpening() {
  const int ticks = g_.ticks;
  const float height = g_.stage.playerHeight();
  if (height < 0.0f) {
    // One sound per fall, and only while playing (not under the pause menu).
    if (!fallSoundPlayed_ && g_.playState == PLAY_PLAYING) {
      host_.PlaySe(SE_FALL);
      fallSoundPlayed_ = true;
    }
    g_.playState = PLAY_NONE;
    g_.walkHeld = 0;
  }
  if (height < -20.0f) {
    fallPictureAlpha_ = std::min(fallPictureAlpha_ + 3 * ticks, 255);
    const int32_t x = host_.BackBufferWidth(), y = host_.BackBufferHeight();
    DrawRectClamped(fallPictureAlpha_, x / 2 - x / 4, y / 2 - y / 4, x / 2 + x / 4, y / 2 + y / 4, PICTURE_FALL,
                    kWhite);
  }
  if (height < -100.0f) {
    fallBlackAlpha_ += 3 * ticks;
    DrawFullScreenBlack(fallBlackAlpha_);
    // The stage starts again; a clear that has begun goes on instead.
    if (fallBlackAlpha_ > 255 && !clearing_) return true;
  }
  // The cover starts at 255 and loses 3 per tick, so at one tick per frame it is drawn for 86
  // frames and then parks at -1. Play is forced to PLAY_PLAYING on each covered frame, so a pause
  // menu opened under the cover is shut again before PauseMenu reads it.
  clockHeld_ = openingAlpha_ >= 0;
  if (clockHeld_) {
    DrawFullScreenBlack(openingAlpha_);
    openingAlpha_ -= 3 * ticks;
    if (openingAlpha_ < 0) openingAlpha_ = -1;
    // The clock shows 0 until the cover is gone; what was played under it counts for a clear.
    coverPlayTime_ = coverPlayTime_ < 0 ? 0 : std::min(coverPlayTime_ + g_.elapsedTime, NO_RECORD_TIME);
    g_.elapsedTime = 0;
    g_.playState = PLAY_PLAYING;
  }
  return false;
}

// HUD text and the minimap are rebuilt every frame from the current values. The text uses
// g_.hudAlpha, which rises 2 per tick up to 255 after drawing, so the HUD fades in.
void StageAttempt::DrawHud() {
  HudValues v;
  v.language = record_.language;
  v.stageNumber = g_.stageNumber;
  v.ticks = g_.ticks;
  v.goalFilled = g_.goalFilled;
  v.goalTotal = g_.goalTotal;
  v.stepCount = g_.stepCount;
  v.elapsedTime = g_.elapsedTime;
  // Indexing by stageNumber stays in range because Load accepts only known numbers.
  v.bestSteps = record_.bestSteps[g_.stageNumber];
  v.bestTime = record_.bestTime[g_.stageNumber];
  v.world = world_;
  for (const HudLine& line : HudLines(v))
    if (line.drawn) host_.TextDraw(line.text, line.x, line.y, 255, 255, 255, g_.hudAlpha);

  // minimap_ is refilled every frame with the player's current position.
  LayoutMinimap(g_.stage.image, bounds_, host_.BackBufferWidth(), host_.PlayerX(), host_.PlayerZ(), minimap_);
  for (const SpriteRect& r : minimap_)
    DrawRectClamped(r.alpha, r.left, r.top, r.right, r.bottom, PICTURE_FILL, r.colour);
  g_.hudAlpha = std::min(g_.hudAlpha + 2 * g_.ticks, 255);
}

// Order: the joystick step runs first and may close the menu before anything is drawn. Without
// keyboard focus the pointer is read but nothing is drawn or clicked. The menu's layout uses the
// record's screen size.
bool StageAttempt::PauseMenu() {
  const bool open = g_.playState == PLAY_PAUSE_MENU;
  // A click made before the menu opened does not choose in it.
  if (open && !menuWasOpen_) host_.KeyState(kKeyLeftButton);
  menuWasOpen_ = open;
  if (!open) return false;

  PlayPadLatches& latches = PlayPadState();
  const PausePadResult pad = StepPauseJoystick(latches.menu, MenuPadOf(pad_), g_.undoCount);
  if (pad.sound != 0) host_.PlaySe(pad.sound);
  if (pad.cursorMoved) g_.mouseMoved = 0;
  // A pad choice resets the fade for every item. A click instead leaves it alone for end of game.
  if (pad.choice != PAUSE_NONE) {
    pauseChoice_ = pad.choice;
    g_.pauseStep = PAUSE_STEP_IDLE;
    pauseFadeAlpha_ = 0;
  }
  if (pad.close) {
    g_.playState = PLAY_PLAYING;
    return false;
  }

  const int32_t w = record_.screenWidth, h = record_.screenHeight;
  int32_t mx = 0, my = 0;
  host_.PointerPosition(mx, my);
  if (!host_.HasKeyboardFocus()) return false;

  DrawRectClamped(128, 0, 0, w, h, PICTURE_FILL, kBlack);
  const int hit = PauseItemAt(w, h, mx, my, g_.undoCount);
  // The pad's cursor is lit only while a pad is present and the mouse has not moved since the pad
  // took over; an item under the pointer is lit as well.
  const bool padHighlight = pad_.present && g_.mouseMoved == 0;
  for (int item = 0; item < kPauseItems; ++item) {
    const bool lit = hit == item || (padHighlight && latches.menu.pauseCursor == item);
    const std::string text = PauseItemText(record_.language, item, g_.undoCount);
    const MenuPoint at = PauseItemPosition(w, h, item);
    if (item == kPauseMoveBack) {
      // Move back stays grey (128) unless undos remain and the item is lit; any other lit item is
      // drawn with the highlight.
      const int32_t c = g_.undoCount != 0 && lit ? 255 : 128;
      host_.TextDraw(text, at.x, at.y, c, c, c, 255);
    } else if (lit) {
      host_.TextDrawHighlight(text, at.x, at.y, 255.0);
    } else {
      host_.TextDraw(text, at.x, at.y, 255, 255, 255, 255);
    }
  }
  // The click is read once per frame, so a click beside the items is not kept for later.
  const bool clicked = (host_.KeyState(kKeyLeftButton) & kKeyPressedSinceQuery) != 0;
  if (clicked && hit >= 0) {
    pauseChoice_ = PauseItemAction(hit);
    // End of game keeps pauseFadeAlpha_ as it stands. From its starting 255 the first ChosenAction
    // step already passes 255, while after a move back has reset it to 0 the fade runs in full.
    if (pauseChoice_ != PAUSE_END_OF_GAME) {
      g_.pauseStep = PAUSE_STEP_IDLE;
      pauseFadeAlpha_ = 0;
    }
  }
  return false;
}

// Move back acts at once, without a fade. Every other choice first fades to black at 3 per tick
// (from 0, 86 ticks to pass 255) and only then acts.
bool StageAttempt::ChosenAction() {
  if (pauseChoice_ < 1) return false;
  if (pauseChoice_ == PAUSE_MOVE_BACK) {
    g_.pauseStep = PAUSE_STEP_DUE;
    MoveBack(g_, host_);
    // The click that chose it is used up; the menu reads no old click when it opens again.
    host_.KeyState(kKeyLeftButton);
    pauseChoice_ = PAUSE_NONE;
    g_.playState = PLAY_PLAYING;
    return false;
  }
  DrawFullScreenBlack(pauseFadeAlpha_);
  pauseFadeAlpha_ += 3 * g_.ticks;
  if (pauseFadeAlpha_ <= 255) return false;
  g_.pauseStep = PAUSE_STEP_DUE;
  switch (pauseChoice_) {
    // Retry ends the attempt with the stage number unchanged.
    case PAUSE_RETRY:
      return true;
    case PAUSE_GIVE_UP:
      g_.playState = PLAY_NONE;
      host_.SetArrowCursor();
      host_.FadeOutBgm();
      host_.Scenes().StarFadeIn();
      host_.Scenes().TitleScene();
      return true;
    case PAUSE_END_OF_GAME:
      g_.stageNumber = kLeaveGame;
      host_.Scenes().CloseGame();
      return true;
    // Any other value is cleared and play goes on.
    default:
      pauseChoice_ = PAUSE_NONE;
      return false;
  }
}

// Starts when every goal is filled and, once started, runs to its end whatever the goals do. The
// first frame records the results; each frame repeats the music fade, the walk release and the
// drag stop.
bool StageAttempt::ClearSequence() {
  if (!clearing_ && g_.goalFilled != g_.goalTotal) return false;
  const int n = g_.stageNumber;
  const bool first = !clearing_;
  if (first) {
    // The clear takes over from any pause action under way.
    clearing_ = true;
    pauseChoice_ = PAUSE_NONE;
    g_.pauseStep = PAUSE_STEP_IDLE;
    g_.clearCounter = 0;
    // A clear under the opening cover records the time played since input began.
    const int32_t time = clockHeld_ ? coverPlayTime_ : g_.elapsedTime;
    // Both are mins against values that PrepareStageRecords made non-zero at load.
    record_.bestTime[n] = std::min(record_.bestTime[n], time);
    record_.bestSteps[n] = std::min(record_.bestSteps[n], g_.stepCount);
    record_.progress = ProgressAfterClear(record_.progress, n);
    // Records and progress reach the file once, before anything else can end the game.
    if (n != kHomeMadeStage) host_.WriteRecord();
  }
  host_.FadeOutBgm();
  g_.walkHeld = 0;
  host_.StopCameraDrag();
  if (first) {
    host_.SetArrowCursor();
    host_.PlaySe(SE_STAGE_CLEAR);
  }
  // PLAY_CLEAR_SEQUENCE to the end: focus changes and the pad's Start leave the clear alone.
  g_.playState = PLAY_CLEAR_SEQUENCE;

  const int32_t x = record_.screenWidth, y = record_.screenHeight;
  const int32_t l = x / 2 - x / 4, t = y / 2 - y / 4, r = x / 2 + x / 4, b = y / 2 + y / 4;
  // With no step pending, the clear picture fades in at 3 per tick; with a step pending it is
  // drawn opaque. Passing 255, or a due step, starts the black fade.
  if (g_.pauseStep == PAUSE_STEP_IDLE) {
    DrawRectClamped(std::min(g_.clearCounter, 255), l, t, r, b, PICTURE_STAGE_CLEAR, kWhite);
    g_.clearCounter += 3 * g_.ticks;
  } else {
    DrawRectClamped(255, l, t, r, b, PICTURE_STAGE_CLEAR, kWhite);
  }
  if (g_.pauseStep <= PAUSE_STEP_DUE && (g_.clearCounter > 255 || g_.pauseStep == PAUSE_STEP_DUE)) {
    g_.pauseStep = PAUSE_STEP_CLEAR_FADE;
    g_.clearCounter = 0;
  }
  if (g_.pauseStep == PAUSE_STEP_CLEAR_FADE) {
    // The black fade adds 2 per frame whatever the tick count, so it needs 128 frames to pass 255.
    // At one tick per frame the whole clear takes 86 + 128 frames.
    g_.clearCounter += 2;
    DrawFullScreenBlack(g_.clearCounter);
    if (g_.clearCounter > 255) {
      g_.clearCounter = 255;
      g_.pauseStep = PAUSE_STEP_CLEAR_EXIT;
    }
  }
  if (g_.pauseStep != PAUSE_STEP_CLEAR_EXIT) return false;

  g_.playState = PLAY_NONE;

  // kLastMainStage is tested before stageCount_, so if the two are equal the ending wins. A
  // home-made clear returns to the title with the stage number unchanged; any other stage moves on
  // to n + 1 with the clock at 0.
  if (n == kLastMainStage) {
    g_.stageNumber = kLastMainStage + 1;
    g_.elapsedTime = 0;
    host_.FadeOutBgm();
    host_.Scenes().StarFadeIn();
    host_.Scenes().FinalEnding();
    host_.Scenes().StarFadeOut();
  } else if (n == stageCount_) {
    g_.stageNumber = stageCount_ + 1;
    g_.elapsedTime = 0;
    host_.FadeOutBgm();
    host_.Scenes().StarFadeIn();
    host_.Scenes().TitleScene();
  } else if (n == kHomeMadeStage) {
    host_.Scenes().TitleScene();
  } else {
    g_.stageNumber = n + 1;
    g_.elapsedTime = 0;
  }
  return true;
}

bool StageAttempt::MayWalk() const {
  // No walking while the pause menu is open or once the stage is cleared.
  return g_.playState != PLAY_PAUSE_MENU && !clearing_ && host_.HasRenderer() && MayStartMove(g_);
}

// Example: press and release within one frame. The message set walkHeld to 1 during EndFrame and
// the button is already up, so the step is still walked once and walkHeld is cleared afterwards.
void StageAttempt::WalkAndPad() {
  // A button let go where no message reached the window still ends walking and dragging. A press
  // whose message came with this frame walks its step even when the button is up again already
  // (a quick click or a tap: press and release fell within one frame).
  const bool leftHeld = host_.KeyHeld(kKeyLeftButton);
  const bool freshPress = g_.walkHeld == 1 && walkHeldBeforeMessages_ == 0;
  if (g_.walkHeld != 0 && !leftHeld && !freshPress) g_.walkHeld = 0;
  if (!host_.KeyHeld(kKeyRightButton)) host_.StopCameraDrag();

  // The lambda turns an angle into a direction and a facing, starts the move and turns the player.
  auto walk = [&](double angle) {  // the camera's yaw already added
    const WalkChoice c = WalkFromAngle(angle);
    StartMove(g_, c.direction);
    host_.PlayerFacing() = static_cast<float>(c.facing);
  };
  if (g_.walkHeld == 1 && MayWalk()) {
    int32_t x = 0, y = 0;
    host_.PointerPosition(x, y);
    walk(PointerWalkAngle(x, y, host_.BackBufferWidth(), host_.BackBufferHeight(), host_.CameraYaw()));
  }
  if (freshPress && !leftHeld) g_.walkHeld = 0;

  // The pad is polled after the mouse walk. The zoom buttons are read before the presence check;
  // without a pad the function returns here.
  pad_ = host_.PollPad();
  if (pad_.buttons[5]) host_.ZoomTarget() += 2.0f;
  if (pad_.buttons[4]) host_.ZoomTarget() -= 2.0f;
  if (!pad_.present) return;
  // The stick walks only beyond a 0.1 dead zone; y is negated for atan2, and the camera yaw is
  // added as for the pointer.
  if ((std::fabs(pad_.x) > 0.1f || std::fabs(pad_.y) > 0.1f) && MayWalk())
    walk(std::atan2(-static_cast<double>(pad_.y), static_cast<double>(pad_.x)) + host_.CameraYaw());
  if (std::fabs(pad_.rx) > 0.1f) {
    float& yaw = host_.CameraYaw();
    yaw -= 0.07f * pad_.rx;
    // Yaw wraps within 0..6.3: yaw 0.02 with rx 1 becomes -0.05, then 6.25.
    if (yaw > 6.3f) yaw -= 6.3f;
    if (yaw < 0.0f) yaw += 6.3f;
  }
  if (std::fabs(pad_.ry) > 0.1f) {
    float& pitch = host_.CameraPitch();
    pitch -= 0.03f * pad_.ry;
    // Pitch stays between -1.5 and -0.29 whatever the stick does.
    pitch = std::clamp(pitch, -1.5f, -0.29f);
  }
  PlayPadLatches& latches = PlayPadState();
  // Start toggles between playing and the menu once per press, with the cancel sound. In any other
  // state the press is used up without effect. The latch opens on the 12th straight frame without
  // Start, and a press before that restarts the count.
  if (pad_.buttons[7]) {
    latches.startIdleFrames = 0;
    if (!latches.startLatch) {
      if (g_.playState == PLAY_PLAYING || g_.playState == PLAY_PAUSE_MENU) {
        g_.playState = g_.playState == PLAY_PLAYING ? PLAY_PAUSE_MENU : PLAY_PLAYING;
        host_.PlaySe(SE_CANCEL);
      }
      latches.startLatch = true;
    }
  } else {
    if (latches.startIdleFrames >= 11) latches.startLatch = false;
    ++latches.startIdleFrames;
  }
}
