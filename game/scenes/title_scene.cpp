// The title scene: stars, settings panel and title picture, the intro with its jingle, then the
// main menu and its screens (stage select, options, music room, ending replays), worked with the
// mouse or the joystick's hat and two buttons.
#include <algorithm>
#include <cstdio>
#include <string>

#include "formats/save_data.h"
#include "game/game_state.h"
#include "game/scenes/frame_clock.h"
#include "game/scenes/loading.h"
#include "game/scenes/scene_frame.h"
#include "game/scenes/scene_host.h"
#include "game/scenes/scene_texts.h"
#include "game/scenes/scenes.h"
#include "game/scenes/title_layout.h"
#include "game/scenes/window_geometry.h"
#include "render/picture_slots.h"
#include "sound/effect_slots.h"
#include "sound/music_numbers.h"

namespace {

// The timeline starts at 1150 and gains 5 per tick. With one-tick frames it first exceeds 1400
// after 51 frames, since 50 frames only reach 1400 exactly.
constexpr int32_t kMenuReady = 1400;  // the timeline past which the main menu shows
// Each main-menu frame resets the timeline to this value, so it stays just past kMenuReady while
// the menu is shown.
constexpr int32_t kMenuHeld = 1500;
// With one-tick frames, this is reached after 46 frames, shortly before the menu appears.
constexpr int32_t kJingleAt = 1380;

struct Colour {
  int32_t r, g, b, a;
};
constexpr Colour kWhite{255, 255, 255, 255};
constexpr Colour kGreen{0, 255, 0, 255};
constexpr Colour kGrey{128, 128, 128, 255};
constexpr Colour kYellow{255, 255, 0, 255};
constexpr Colour kRed{255, 0, 0, 255};
// Alpha 100 makes locked stage numbers faint.
constexpr Colour kLocked{255, 100, 100, 100};

// Kept from one title scene to the next.
int32_t g_lastPointerX = 0, g_lastPointerY = 0;
// PadMainMenu uses this flag. A call that finds it 0 only arms it, so a joystick confirm always
// needs an earlier armed call. Each confirm disarms it again.
uint8_t g_confirmArmed = 0;

// The volume levels as the options show them: "０１" (level 1) to "１０".
std::string FullWidthLevel(int32_t level) {
  // Tens and units pick one digit each: level 1 gives the zero and one digits, and level 10 gives
  // one and zero.
  static const char* const kDigits[10] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
  return std::string(kDigits[level / 10 % 10]) + kDigits[level % 10];
}

class Title {
 public:
  explicit Title(SceneHost& host) : h_(host), g_(host.Game()), r_(host.Record()) {}
  void Run();

 private:
  enum class Flow { Continue, Return };

  // Input of the frame.
  void ReadKeys();
  bool LeftHeld() const { return focus_ && (left_ & kKeyHeld) != 0; }
  // Pressed is true when the press-since-last-read bit is set, or when the button is held now but
  // was not held at the end of the previous frame. A button held across frames therefore clicks
  // only once.
  bool LeftClicked() const { return focus_ && Pressed(left_, leftHeldBefore_); }
  bool RightClicked() const { return focus_ && Pressed(right_, rightHeldBefore_); }
  static bool Pressed(int16_t state, bool heldBefore) {
    return (state & kKeyPressedSince) != 0 || ((state & kKeyHeld) != 0 && !heldBefore);
  }
  bool AnyDirection() const { return pad_->povUp || pad_->povDown || pad_->povLeft || pad_->povRight; }

  void Text(const char* text, int32_t x, int32_t y, Colour c) {
    if (text != nullptr) h_.TextDraw(text, x, y, c.r, c.g, c.b, c.a);
  }
  void Text(const std::string& text, int32_t x, int32_t y, Colour c) { h_.TextDraw(text, x, y, c.r, c.g, c.b, c.a); }
  // The select sound plays only when the hovered identity changes, not on every frame over the
  // same target.
  void Hover(int32_t identity) {
    if (identity == lastHoverId_) return;
    h_.PlaySe(SE_SELECT);
    lastHoverId_ = identity;
  }
  int32_t W() { return h_.BackBufferWidth(); }
  int32_t H() { return h_.BackBufferHeight(); }

  Flow Choose(int32_t item, bool byPad);
  Flow LeaveForStage(int32_t stage, bool present);

  void MainMenu();
  Flow PadMainMenu();
  Flow StageSelect();
  Flow PadStageSelect();
  void Options();
  void PadOptions();
  void ChooseOption(int32_t row, int32_t j);
  void MusicRoom();
  void PadMusicRoom();
  void ChooseTrack(int32_t k);
  // The language dialog or a music question chosen in this frame, opened once the frame has been
  // presented: the window shows the whole frame while the dialog is open.
  void RunDueDialog();
  Flow Replay();
  Flow PadOnScreen();

  SceneHost& h_;
  GameState& g_;
  SaveData& r_;
  // The ticks the last frame took, as returned by FinishSceneFrame. It paces the stars, the title
  // fade-in and the timeline.
  int32_t ticks_ = 1;
  int32_t timeline_ = 1150;
  // Grows by ticks_ up to 255, so the title picture fades in over 255 ticks.
  int32_t titleOpacity_ = 0;
  int32_t screen_ = SCREEN_MAIN_MENU;
  // The item last pointed at or stepped to. It is not cleared when the pointer leaves an entry,
  // which is why a click elsewhere still chooses it.
  int32_t selectedItem_ = ITEM_NONE;
  // Index into kPadOrder.
  int32_t padPosition_ = 0;
  // True while highlighting follows the joystick cursors. Any pointer movement sets it false.
  bool padHighlight_ = true;
  int32_t lastHoverId_ = 0;
  // Set when the mouse opens a screen. While the button stays held, the screens are skipped, so
  // the opening click cannot act inside the new screen.
  bool releaseWait_ = false;
  // Starts true so a pad button held when the scene begins cannot choose anything. It stays true
  // until button 0 is seen up.
  bool entryLatch_ = true;
  // Allows one move per hat push and is cleared once the hat is centred. In the main menu, button
  // 1 also sets it, which blocks confirms while held.
  bool navLatch_ = false;
  bool jinglePlayed_ = false;
  int32_t stageCursor_ = 0;
  // Button 0 acts on the stage select, options and music room once it has been released since
  // the screen was entered with it (and after each action).
  bool buttonLatch_ = false;
  int32_t optionsRow_ = 0;
  bool optionsLeaving_ = false;  // button 1 pressed: back once the pad is let go
  int32_t musicCursor_ = 0;
  bool languageDialogDue_ = false;
  int32_t questionTrackDue_ = -1;
  // Frame input.
  bool focus_ = false;
  int16_t left_ = 0, right_ = 0;
  // Held state at the end of the previous frame, which Pressed compares against.
  bool leftHeldBefore_ = false, rightHeldBefore_ = false;
  int32_t px_ = 0, py_ = 0;
  const PadState* pad_ = nullptr;
};

void Title::ReadKeys() {
  focus_ = h_.HasKeyboardFocus();
  left_ = h_.GetAsyncKeyState(kKeyLeftButton);
  right_ = h_.GetAsyncKeyState(kKeyRightButton);
}

Title::Flow Title::LeaveForStage(int32_t stage, bool present) {
  // `present` ends the scene being drawn. PadMainMenu ends it itself before calling Choose for the
  // two stage-starting items.
  if (present) h_.EndScene();
  h_.PlaySe(SE_OK);
  h_.FadeOutBgm();
  StarFadeOut(h_);
  g_.stageNumber = stage;
  // The latches are cleared after the blocking star fade, so an Esc pressed during the fade is
  // also forgotten.
  h_.ClearInputLatches();  // presses made before the stage starts do not act in it
  return Flow::Return;
}

Title::Flow Title::Choose(int32_t item, bool byPad) {
  switch (item) {
    case ITEM_FROM_THE_BEGINNING: {
      // playState is set after LeaveForStage has already stored the stage number.
      Flow f = LeaveForStage(1, !byPad);
      g_.playState = PLAY_PLAYING;
      return f;
    }
    case ITEM_HOME_MADE_STAGE: return LeaveForStage(kHomeMadeStage, !byPad);
    case ITEM_END_OF_GAME:
      h_.PlaySe(SE_OK);
      StarFadeOut(h_);
      g_.stageNumber = kLeaveGame;
      h_.CloseWindow();
      return Flow::Return;
    case ITEM_STAGE_SELECT:
    case ITEM_OPTIONS:
    case ITEM_MUSIC_ROOM:
      h_.PlaySe(SE_OK);
      // The mouse path leaves the new screen's cursor where it was and relies on releaseWait_. The
      // pad path resets that screen's cursor and sets buttonLatch_, so the still-held button 0
      // does not act there.
      screen_ = item == ITEM_STAGE_SELECT ? SCREEN_STAGE_SELECT : item == ITEM_OPTIONS ? SCREEN_OPTIONS : SCREEN_MUSIC_ROOM;
      if (!byPad) {
        releaseWait_ = true;
      } else {
        stageCursor_ = item == ITEM_STAGE_SELECT ? 0 : stageCursor_;
        optionsRow_ = item == ITEM_OPTIONS ? 0 : optionsRow_;
        musicCursor_ = item == ITEM_MUSIC_ROOM ? 0 : musicCursor_;
        buttonLatch_ = true;
      }
      optionsLeaving_ = false;
      return Flow::Continue;
    case ITEM_FINAL_ENDING:
    case ITEM_FIRST_PART_ENDING:
      // A disabled ending plays no sound and stays on the main menu. This guard matters for the
      // pad, whose cursor can rest on disabled items.
      if (!MainMenuItemEnabled(item, r_.progress)) return Flow::Continue;
      h_.PlaySe(SE_OK);
      screen_ = item == ITEM_FINAL_ENDING ? SCREEN_FINAL_ENDING : SCREEN_FIRST_PART_ENDING;
      if (!byPad) releaseWait_ = true;
      return Flow::Continue;
    default: return Flow::Continue;
  }
}

void Title::MainMenu() {
  const MenuTexts* t = MenuTextsFor(r_.language);
  for (const MenuEntry& e : kMainMenu) {
    const bool enabled = MainMenuItemEnabled(e.item, r_.progress);
    bool highlighted = false;
    // In pad mode the highlight is the pad's item. Otherwise only an enabled entry under the
    // pointer highlights, so a disabled entry never becomes selectedItem_.
    if (padHighlight_) {
      highlighted = e.item == selectedItem_;
    } else if (enabled && PointOnMainMenuEntry(e, px_, py_, W(), H())) {
      highlighted = true;
      selectedItem_ = e.item;
      Hover(e.item);
    }
    // Without texts for the language, nothing is drawn, but the selection above still updates.
    if (t == nullptr) continue;
    const char* text = nullptr;
    switch (e.item) {
      case ITEM_FROM_THE_BEGINNING: text = t->fromTheBeginning; break;
      case ITEM_STAGE_SELECT: text = t->stageSelect; break;
      case ITEM_OPTIONS: text = t->options; break;
      case ITEM_MUSIC_ROOM: text = t->musicRoom; break;
      case ITEM_FIRST_PART_ENDING: text = t->firstPartEnding; break;
      case ITEM_FINAL_ENDING: text = t->finalEnding; break;
      case ITEM_END_OF_GAME: text = t->endOfGame; break;
      default: text = t->homeMadeStage; break;
    }
    // A disabled entry is grey even when the pad highlights it.
    Text(text, MainMenuTextX(e, W()), MainMenuTextY(e, H()), !enabled ? kGrey : highlighted ? kGreen : kWhite);
  }
}

Title::Flow Title::PadMainMenu() {
  if (pad_->povUp && !navLatch_) {
    padHighlight_ = true;
    // Up stops at position 1 and down at 8. Example: twelve downs from position 0 reach 8 after
    // eight moves, with eight select sounds; the other four do nothing.
    if (padPosition_ >= 2) {
      selectedItem_ = kPadOrder[--padPosition_];
      h_.PlaySe(SE_SELECT);
      navLatch_ = true;
    }
  } else if (pad_->povDown && !navLatch_) {
    padHighlight_ = true;
    if (padPosition_ < 8) {
      selectedItem_ = kPadOrder[++padPosition_];
      h_.PlaySe(SE_SELECT);
      navLatch_ = true;
    }
  }
  if (!AnyDirection()) navLatch_ = false;
  Flow flow = Flow::Continue;
  if (g_confirmArmed == 0) {
    g_confirmArmed = 1;
  } else if (pad_->buttons[0] != 0 && !navLatch_ && g_.mouseMoved == 0) {
    g_confirmArmed = 0;
    if (selectedItem_ == ITEM_FROM_THE_BEGINNING || selectedItem_ == ITEM_HOME_MADE_STAGE) {
      // The two stage-starting items end the scene and restamp both frame times here, before
      // Choose leaves for the stage.
      h_.EndScene();
      h_.Clock().GetElapsedMs(g_.frameStamp);
      h_.Clock().GetElapsedMs(g_.lastFrameStamp);
    }
    flow = Choose(selectedItem_, true);
  }
  // Holding button 1 keeps navLatch_ set, which blocks both moves and confirms until it is
  // released and the hat is centred.
  if (pad_->buttons[1] != 0) navLatch_ = true;
  return flow;
}

Title::Flow Title::StageSelect() {
  const int32_t count = h_.StageCount();
  // A dim backdrop behind the stage grid.
  h_.DrawSprite(200, W() / 2 - 660, H() / 2 - 90, W() / 2 + 660, H() / 2 + 495, PICTURE_FILL, 0.0f, 0x808080);
  int32_t chosen = 0;
  for (int32_t n = 1; n <= count; ++n) {
    const bool open = StageOpen(n, r_.progress);
    // The pad cursor is 0-based and stage numbers 1-based, so cursor 0 marks stage 1.
    const bool pointed = padHighlight_ ? n == stageCursor_ + 1 : PointOnStage(n, px_, py_, W(), H());
    Colour c = !open ? kLocked : pointed ? kGreen : kWhite;
    if (open && pointed && !padHighlight_) Hover(n);
    char number[16];
    // For example, stage 2 prints as 002.
    std::snprintf(number, sizeof number, "%03d", n);
    Text(std::string(number), StageTextX(n, W()), StageTextY(n, H()), c);
    // Only the first open stage under a click is taken. Locked stages neither hover nor choose.
    if (open && pointed && chosen == 0 && LeftClicked()) chosen = n;
  }
  if (chosen != 0) {
    Flow f = LeaveForStage(chosen, false);
    g_.playState = PLAY_PLAYING;
    return f;
  }
  if (RightClicked()) {
    screen_ = SCREEN_MAIN_MENU;
    h_.PlaySe(SE_CANCEL);
  }
  return Flow::Continue;
}

Title::Flow Title::PadStageSelect() {
  const int32_t count = h_.StageCount();
  auto move = [&](bool can, int32_t step) {
    padHighlight_ = true;
    if (!can) return;
    stageCursor_ += step;
    h_.PlaySe(SE_SELECT);
    navLatch_ = true;
  };
  if (!navLatch_) {
    // The grid is 20 wide. Down moves only when a stage exists 20 further on. With count 110,
    // cursor 89 (stage 90) moves to 109 (stage 110), while cursor 94 stays because 94 is not below
    // 90.
    if (pad_->povUp) move(stageCursor_ > 19, -20);
    else if (pad_->povDown) move(stageCursor_ < count - 20, 20);
    else if (pad_->povLeft) move(stageCursor_ > 0, -1);
    else if (pad_->povRight) move(stageCursor_ < count - 1, 1);
  }
  if (!AnyDirection()) navLatch_ = false;
  // Button 0 chooses only after being released since the screen opened, and only for an open stage
  // inside the count.
  if (pad_->buttons[0] == 0) {
    buttonLatch_ = false;
  } else if (!buttonLatch_ && StageOpen(stageCursor_ + 1, r_.progress) && stageCursor_ < count) {
    Flow f = LeaveForStage(stageCursor_ + 1, false);
    g_.playState = PLAY_PLAYING;
    return f;
  }
  if (pad_->buttons[1] != 0) {
    h_.PlaySe(SE_CANCEL);
    screen_ = SCREEN_MAIN_MENU;
  }
  return Flow::Continue;
}

void Title::ChooseOption(int32_t row, int32_t j) {
  switch (row) {
    case ROW_MUSIC_VOLUME:
      // Cells and indices run in opposite directions, so cell 0 stores kQuietestVolumeIndex. Music
      // volume goes through the host, while effect volume is written into the record directly.
      h_.StoreBgmVolumeIndex(VolumeIndexOfCell(j));
      h_.SetSoundLevel(VolumeIndexOfCell(j), kMusicSlot);
      h_.WriteRecord();
      break;
    case ROW_EFFECT_VOLUME:
      r_.seVolumeIndex = VolumeIndexOfCell(j);
      h_.SetSoundLevel(VolumeIndexOfCell(j), kEveryEffectSlot);
      h_.WriteRecord();
      break;
    case ROW_FILTERING:
      r_.anisotropyIndex = j;
      h_.WriteRecord();
      // Filtering writes the record before the effects are reloaded.
      h_.ReloadEffects();
      break;
    case ROW_EFFECTS:
      r_.effects = j;
      h_.WriteRecord();
      break;
    // The language row only flags the dialog and returns before the OK sound. RunDueDialog opens
    // the dialog after the frame is presented and plays the sound there.
    default: languageDialogDue_ = true; return;
  }
  h_.PlaySe(SE_OK);
}

void Title::Options() {
  // Button 1 from PadOptions ends the screen only once the hat and button 1 are both let go, or
  // the joystick is gone. The joystick is polled here because this runs in the drawing path.
  if (optionsLeaving_) {
    const PadState* pad = h_.PollJoystick();
    const bool held = pad != nullptr && pad->present &&
                      (pad->povUp || pad->povDown || pad->povLeft || pad->povRight || pad->buttons[1] != 0);
    if (!held) {
      optionsLeaving_ = false;
      h_.PlaySe(SE_CANCEL);
      screen_ = SCREEN_MAIN_MENU;
      return;
    }
  }
  const OptionsTexts* t = OptionsTextsFor(r_.language);
  static const char* const kFilterCells[5] = {nullptr, "×2", "×4", "×8", "×16"};
  bool acted = false;
  for (int32_t row = 0; row < kOptionRows; ++row) {
    const int32_t y = OptionRowY(row, H());
    if (t != nullptr) Text(t->labels[row], OptionLabelX(W()), y, kWhite);
    const int32_t current =
        row == ROW_LANGUAGE ? -1 : OptionCurrentCell(row, r_.bgmVolumeIndex, r_.seVolumeIndex, r_.anisotropyIndex, r_.effects);
    for (int32_t j = 0; j < OptionCellCount(row); ++j) {
      bool pointed = false;
      if (padHighlight_) {
        // In pad mode the highlight sits on the row's current value, or on the single language
        // button. Stepping the value therefore moves the highlight with it.
        pointed = row == optionsRow_ && j == (row == ROW_LANGUAGE ? 0 : current);
      } else if (PointOnOptionCell(row, j, px_, py_, W(), H())) {
        pointed = true;
        Hover(OptionCellIdentity(row, j));
      }
      std::string text;
      switch (row) {
        case ROW_MUSIC_VOLUME:
        case ROW_EFFECT_VOLUME: text = FullWidthLevel(j + 1); break;
        case ROW_FILTERING: text = j == 0 ? (t != nullptr ? t->filteringNone : "") : kFilterCells[j]; break;
        case ROW_EFFECTS: text = j == 0 ? "OFF" : "ON"; break;
        default: text = t != nullptr ? t->languageButton : ""; break;
      }
      // The filtering-0 word is longer than its cell in most languages.
      const int32_t x = row == ROW_FILTERING && j == 0 ? OptionTextX(j, h_.TextWidth(text), W()) : OptionCellX(j, W());
      // Green for pointed wins over yellow for the current value.
      if (t != nullptr) Text(text, x, y, pointed ? kGreen : j == current ? kYellow : kWhite);
      // One action per press: holding the button on a cell does not repeat it every frame.
      if (pointed && !acted && LeftClicked()) {
        // `acted` limits each frame to one option change, even if hit boxes overlap.
        acted = true;
        ChooseOption(row, j);
      }
    }
  }
  if (RightClicked()) {
    screen_ = SCREEN_MAIN_MENU;
    h_.PlaySe(SE_CANCEL);
  }
}

void Title::PadOptions() {
  auto step = [&](int32_t row, int32_t direction) {
    // direction +1: left (quieter, more filtering), -1: right.
    switch (row) {
      case ROW_MUSIC_VOLUME: {
        const int32_t v = r_.bgmVolumeIndex + direction;
        // Steps outside 0 to kQuietestVolumeIndex do nothing, so there are no sound and no write
        // at either end.
        if (v >= 0 && v <= kQuietestVolumeIndex) ChooseOption(row, VolumeCellOfIndex(v));
        break;
      }
      case ROW_EFFECT_VOLUME: {
        const int32_t v = r_.seVolumeIndex + direction;
        if (v >= 0 && v <= kQuietestVolumeIndex) ChooseOption(row, VolumeCellOfIndex(v));
        break;
      }
      case ROW_FILTERING: {
        const int32_t v = r_.anisotropyIndex + direction;
        // At the most-filtering index, left does nothing; right steps down one index.
        if (v >= 0 && v <= kMostFilteringIndex) ChooseOption(row, v);
        break;
      }
      // Effects toggle on either direction.
      case ROW_EFFECTS: ChooseOption(row, r_.effects != 0 ? 0 : 1); break;
      default: break;
    }
  };
  if (!navLatch_) {
    if (pad_->povUp || pad_->povDown) {
      padHighlight_ = true;
      const int32_t next = optionsRow_ + (pad_->povUp ? -1 : 1);
      if (next >= 0 && next < kOptionRows) {
        optionsRow_ = next;
        h_.PlaySe(SE_SELECT);
      }
      // The latch is set even when the row is already at an end, so one push never repeats.
      navLatch_ = true;
    } else if (pad_->povLeft || pad_->povRight) {
      padHighlight_ = true;
      step(optionsRow_, pad_->povLeft ? 1 : -1);
      navLatch_ = true;
    }
  }
  if (!AnyDirection()) navLatch_ = false;
  if (pad_->buttons[0] == 0) {
    buttonLatch_ = false;
  } else if (!buttonLatch_ && optionsRow_ == ROW_LANGUAGE) {
    buttonLatch_ = true;
    ChooseOption(ROW_LANGUAGE, 0);
  }
  if (pad_->buttons[1] != 0) optionsLeaving_ = true;
}

void Title::ChooseTrack(int32_t k) {
  // A locked song is not played here. Its question is deferred until after the frame is presented.
  if (!TrackAvailable(k, r_.progress)) {
    questionTrackDue_ = k;
    return;
  }
  h_.PlayBgm(BgmFileName(TrackMusicNumber(k)));
}

void Title::RunDueDialog() {
  // The language dialog takes precedence, and a pending question then waits for the next frame.
  // After the dialog, the font follows the chosen language, and the record is written.
  if (languageDialogDue_) {
    languageDialogDue_ = false;
    h_.ShowLanguageDialog();
    const char* face = LanguageChangeFace(r_.language);
    h_.ChangeTextFont(face != nullptr ? face : "Segoe UI");
    h_.WriteRecord();
    h_.PlaySe(SE_OK);
  } else if (questionTrackDue_ >= 0) {
    const int32_t k = questionTrackDue_;
    questionTrackDue_ = -1;
    const MusicTexts* t = MusicTextsFor(r_.language);
    // Without texts, nothing is asked. The song plays only on a yes answer.
    if (t != nullptr && h_.AskYesNo(kMusicQuestionCaption, k == kRoomFirstPartEndingTrack ? t->question9 : t->question10))
      h_.PlayBgm(BgmFileName(TrackMusicNumber(k)));
  } else {
    return;
  }
  h_.ClearInputLatches();  // clicks on the game window while the dialog was open do not act
}

void Title::MusicRoom() {
  const MusicTexts* t = MusicTextsFor(r_.language);
  int32_t chosen = -1;
  for (int32_t k = 0; k < kMusicCount; ++k) {
    const bool pointed = padHighlight_ ? k == musicCursor_ : PointOnTrack(k, px_, py_, W(), H());
    const bool finalLocked = k == kRoomFinalEndingTrack && r_.progress < kFinalEndingProgress;
    // The first-part warning shows only in red while pointed. The final track is also grey when
    // not pointed.
    const bool warn = (k == kRoomFirstPartEndingTrack && r_.progress < kFirstPartEndingProgress) || finalLocked;
    Colour c = pointed ? (warn ? kRed : kGreen) : finalLocked ? kGrey : kWhite;
    if (t != nullptr) Text(t->tracks[k], MusicTrackX(W()), MusicTrackY(k, H()), c);
    if (pointed && chosen < 0 && LeftClicked()) chosen = k;
  }
  if (chosen >= 0) ChooseTrack(chosen);
  if (RightClicked()) {
    h_.PlaySe(SE_CANCEL);
    // Leaving restores the title music over any song started here.
    h_.PlayBgm(BgmFileName(MUSIC_TITLE));
    screen_ = SCREEN_MAIN_MENU;
  }
}

void Title::PadMusicRoom() {
  if (!navLatch_ && (pad_->povUp || pad_->povDown)) {
    padHighlight_ = true;
    const int32_t next = musicCursor_ + (pad_->povUp ? -1 : 1);
    if (next >= 0 && next < kMusicCount) {
      musicCursor_ = next;
      h_.PlaySe(SE_SELECT);
    }
    navLatch_ = true;
  }
  if (!AnyDirection()) navLatch_ = false;
  if (pad_->buttons[0] == 0) {
    buttonLatch_ = false;
  } else if (!buttonLatch_) {
    // The latch makes each press of button 0 play or ask once.
    buttonLatch_ = true;
    ChooseTrack(musicCursor_);
  }
  if (pad_->buttons[1] != 0) {
    h_.PlaySe(SE_CANCEL);
    h_.PlayBgm(BgmFileName(MUSIC_TITLE));
    screen_ = SCREEN_MAIN_MENU;
  }
}

Title::Flow Title::Replay() {
  // Each blocking step can outlive the window. The renderer is checked after each one, and the
  // scene returns at once when it is gone.
  const bool final = screen_ == SCREEN_FINAL_ENDING;
  h_.FadeOutBgm();
  StarFadeOut(h_);
  if (!h_.RendererAlive()) return Flow::Return;
  StarFadeIn(h_);
  if (!h_.RendererAlive()) return Flow::Return;
  if (final)
    FinalEnding(h_);
  else
    FirstPartEnding(h_);
  // "end of game" in the replay's own title scene ends here too.
  if (!h_.RendererAlive()) return Flow::Return;
  StarFadeOut(h_);
  if (!h_.RendererAlive()) return Flow::Return;
  StarFadeIn(h_);
  if (!h_.RendererAlive()) return Flow::Return;
  // After the replay, the title music resumes and the main menu returns.
  h_.PlayBgm(BgmFileName(MUSIC_TITLE));
  screen_ = SCREEN_MAIN_MENU;
  return Flow::Continue;
}

Title::Flow Title::PadOnScreen() {
  switch (screen_) {
    case SCREEN_MAIN_MENU: return PadMainMenu();
    case SCREEN_STAGE_SELECT: return PadStageSelect();
    case SCREEN_OPTIONS: PadOptions(); return Flow::Continue;
    case SCREEN_MUSIC_ROOM: PadMusicRoom(); return Flow::Continue;
    // The ending replays ignore the joystick.
    default: return Flow::Continue;
  }
}

void Title::Run() {
  h_.PollJoystick();
  // mouseMoved = 1 starts in pointer mode, so the pad acts only after some pad input clears it.
  g_.mouseMoved = 1;
  h_.PlayBgm(BgmFileName(MUSIC_TITLE));
  h_.Clock().GetElapsedMs(g_.frameStamp);
  h_.Clock().GetElapsedMs(g_.lastFrameStamp);
  h_.ClearInputLatches();
  ReadKeys();
  // The held-before flags start from the current state, so a button already down when the scene
  // begins is not taken as a click.
  leftHeldBefore_ = (left_ & kKeyHeld) != 0;
  rightHeldBefore_ = (right_ & kKeyHeld) != 0;
  for (;;) {
    if (!h_.RendererAlive()) return;
    h_.ClearScene();
    h_.BeginScene2();
    StepAndDrawStars(h_, ticks_, 255);
    const bool device = h_.HasDevice();
    if (device) DrawSettingsPanel(h_, true);
    titleOpacity_ = std::min(titleOpacity_ + ticks_, 255);
    if (device)
      h_.DrawSprite(titleOpacity_, W() / 2 - W() / 4, H() / 8, W() / 2 + W() / 4, H() / 2, PICTURE_TITLE, 0.0f, 0xFFFFFF);
    ReadKeys();
    bool skipScreens = false;
    // Joystick.
    pad_ = h_.RendererAlive() ? h_.PollJoystick() : nullptr;
    if (pad_ != nullptr) {
      // Any hat or button 0 input switches to pad mode. The pad acts only past kMenuReady, after
      // button 0 has been up once since the scene began, and with the joystick present.
      if (pad_->buttons[0] != 0 || AnyDirection()) g_.mouseMoved = 0;
      if (pad_->buttons[0] == 0) entryLatch_ = false;
      if (timeline_ > kMenuReady && !entryLatch_ && pad_->present && g_.mouseMoved == 0) {
        if (PadOnScreen() == Flow::Return) return;
      }
    }
    // Mouse confirm in the main menu: the item last pointed at, while the button is held or when
    // it went down and up again within the frame. The click is then used up.
    if (screen_ == SCREEN_MAIN_MENU && selectedItem_ != ITEM_NONE && (LeftHeld() || LeftClicked())) {
      if (Choose(selectedItem_, false) == Flow::Return) return;
      // This drops the press-since bit, so LeftClicked is false for the rest of the frame while
      // LeftHeld stays true.
      left_ = static_cast<int16_t>(left_ & kKeyHeld);
    }
    // releaseWait_ clears as soon as the button is up or focus is lost.
    if (releaseWait_ && LeftHeld())
      skipScreens = true;
    else
      releaseWait_ = false;
    if (!skipScreens) {
      int x = 0, y = 0, cw = 0, ch = 0;
      h_.GetCursorClientPos(x, y);
      h_.ClientSize(cw, ch);
      // The cursor's client coordinates are scaled to back-buffer pixels, which every hit box
      // uses.
      MouseToBackBuffer(x, y, W(), H(), cw, ch);
      px_ = x;
      py_ = y;
      // Only real pointer movement returns highlighting to the mouse, compared against the
      // position kept across scenes.
      if (x != g_lastPointerX || y != g_lastPointerY) {
        padHighlight_ = false;
        g_lastPointerX = x;
        g_lastPointerY = y;
      }
      // Without a device, no jingle, menu or screen runs, but the timeline still advances.
      if (device) {
        if (!jinglePlayed_ && timeline_ >= kJingleAt) {
          h_.PlaySe(SE_TITLE_JINGLE);
          jinglePlayed_ = true;
        }
        if (timeline_ > kMenuReady && screen_ == SCREEN_MAIN_MENU) {
          timeline_ = kMenuHeld;
          MainMenu();
        }
        Flow flow = Flow::Continue;
        switch (screen_) {
          case SCREEN_STAGE_SELECT: flow = StageSelect(); break;
          case SCREEN_OPTIONS: Options(); break;
          case SCREEN_MUSIC_ROOM: MusicRoom(); break;
          case SCREEN_FINAL_ENDING:
          case SCREEN_FIRST_PART_ENDING: flow = Replay(); break;
          default: break;
        }
        if (flow == Flow::Return) return;
      }
    }
    // Recorded after the screens so that Pressed sees this frame's state on the next frame.
    leftHeldBefore_ = (left_ & kKeyHeld) != 0;
    rightHeldBefore_ = (right_ & kKeyHeld) != 0;
    ticks_ = FinishSceneFrame(h_, g_.frameStamp);
    if (!h_.RendererAlive()) return;
    RunDueDialog();
    // The timeline advances by 5 per tick after the frame and any dialog.
    timeline_ += 5 * ticks_;
  }
}

}  // namespace

// Each call builds a fresh Title, so members start over while the file-level pointer and confirm
// flags carry over.
void TitleScene(SceneHost& host) { Title(host).Run(); }
