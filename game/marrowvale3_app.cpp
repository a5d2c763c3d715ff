#include "game/marrowvale3_app.h"

#include <ctime>

#include "archive/exe_dir.h"
#include "game/damaged_texts.h"
#include "game/game_state.h"
#include "platform/sys/crand.h"
#include "platform/sys/debug_output.h"
#include "sound/bgm_stream.h"

int32_t g_stageCount = 0;

namespace {
void SeedRandom() { CSrand(static_cast<unsigned>(std::time(nullptr))); }

std::string BesideExe(const char* name) { return GetExeDirectory() + name; }
}  // namespace

CMarrowvale3App::CMarrowvale3App(StartupShell& shell, GameFrameFactory makeFrame)
    : shell_(shell), makeFrame_(std::move(makeFrame)) {
  SetSaveDataDefaults(record_);
}

CMarrowvale3App::~CMarrowvale3App() = default;

bool CMarrowvale3App::InitInstance() {
  exitCode_ = 0;
  if (!shell_.CpuHasAvx()) {
    shell_.ShowMessage(kNoAvxMessage);
    exitCode_ = 1;
    return false;
  }
  ForgetRecordWriteFailures();
  bool damaged = false;
  LoadSaveData(record_, SaveDataLoad::StartUp, &damaged);
  // A record that cannot be read is kept aside now, and the player is told where, before a first
  // start's language question (in the record's language when a left-over plain record gave one).
  // When it cannot be moved it stays as it is, nothing is saved, and the player is told that.
  if (damaged) {
    const std::string message = KeepDamagedRecordAsideMessage(record_.languageChosen == 1 ? record_.language : -1);
    if (!message.empty()) shell_.ShowMessage(message);
  }
  SeedRandom();
  screen_ = shell_.PrimaryScreenSize();
  if (record_.languageChosen != 1) {
    shell_.ShowLanguageDialog(record_);
    record_.languageChosen = 1;
  }
  CorrectRecord();
  BgmStream.hiResMode = record_.hiResBgm;
  g_stageCount = kShippedStageCount;
  WriteRecord();

  if (StartScreenLoop()) RunGame();
  EndSteps();
  return false;
}

// A record that cannot be written does not stop the game; the player is told once.
void CMarrowvale3App::WriteRecord() {
  WriteGameRecord(record_, [this](const std::string& text) { shell_.ShowMessage(text); });
}

// Sizes of 0 or less, below 1600 x 900 or beyond the screen, and filtering out of range are
// brought into range, also in a record the settings tool has written.
void CMarrowvale3App::CorrectRecord() {
  RecordCorrection c = CorrectSaveData(record_, screen_.width, screen_.height);
  if (c.sizeMessage) {
    if (const char* text = ScreenSizeMessage(record_.language)) shell_.ShowMessage(text);
  }
}

bool CMarrowvale3App::StartScreenLoop() {
  for (;;) {
    switch (shell_.ShowStartScreen(record_)) {
      case START_EXIT_GAME:
        return false;
      case START_OPEN_SETTINGS: {
        const std::string tool = BesideExe(kSettingsToolName);
        if (!shell_.StartProgram(tool, true))
          DebugOutputF("CMarrowvale3App::InitInstance: cannot start %s\n", tool.c_str());
        LoadSaveData(record_, SaveDataLoad::ReRead);
        SeedRandom();
        CorrectRecord();
        BgmStream.hiResMode = record_.hiResBgm;  // what the tool saved applies to this run
        break;
      }
      case START_OPEN_MANUAL:
        if (const char* manual = ManualFileName(record_.language)) {
          const std::string path = BesideExe(manual);
          std::string why;
          if (!shell_.OpenDocument(path, why)) {
            DebugOutputF("CMarrowvale3App::InitInstance: cannot open %s: %s\n", path.c_str(), why.c_str());
            shell_.ShowMessage(kManualOpenFailedMessage + path + "\r\n" + why);
          }
        }
        return false;
      case START_OPEN_MAP_TOOL:
        if (const char* editor = MapToolLaunchName(record_.language)) {
          const std::string path = BesideExe(editor);
          if (!shell_.StartProgram(path, false))
            DebugOutputF("CMarrowvale3App::InitInstance: cannot start %s\n", path.c_str());
        }
        return false;
      case START_CHANGE_LANGUAGE:
        shell_.ShowLanguageDialog(record_);
        WriteRecord();
        break;
      case START_PLAY:
      default:
        return true;
    }
  }
}

void CMarrowvale3App::RunGame() {
  switch (instanceMutex_.Acquire(kInstanceLockName)) {
    case InstanceLockResult::Acquired:
      break;
    case InstanceLockResult::HeldByOther:
      shell_.ShowMessage(kInstanceLockMessage);
      exitCode_ = 0;
      return;
    case InstanceLockResult::Failed:
      DebugOutputF("CMarrowvale3App::RunGame: cannot make the lock file: %s\n", instanceMutex_.failure().c_str());
      shell_.ShowMessage(kLockFailedMessage + instanceMutex_.failure());
      exitCode_ = -1;
      return;
  }
  frame_ = makeFrame_(record_);
  if (frame_ == nullptr || !frame_->CreateGameWindow(kGameWindowTitle)) {
    exitCode_ = 1;
    return;
  }
  frame_->ShowGameWindow();
  if (!frame_->InitGame()) {
    exitCode_ = 1;
    return;
  }
  while (frame_->HasMainWindow() && frame_->StageNumber() != -1) frame_->PlayStage();
}

void CMarrowvale3App::EndSteps() {
  if (frame_ != nullptr) {
    frame_->ReleaseRenderer();
    frame_.reset();
  }
}
