// The start-up load: clock, joystick, renderer, sound and title music, then the pictures, sound
// effects and models while the loading thread draws, then the opening and the title scene.
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

#include "archive/exe_dir.h"
#include "archive/file_io.h"
#include "archive/libarc.h"
#include "formats/save_data.h"
#include "game/damaged_texts.h"
#include "game/frame_host.h"
#include "game/main_frame.h"
#include "game/model_table_load.h"
#include "game/scenes/loading.h"
#include "game/scenes/scenes.h"
#include "platform/window/window.h"
#include "render/dxsystem_dx11.h"
#include "render/model_loader.h"
#include "render/pictures.h"
#include "sound/music_numbers.h"
#include "sound/sound.h"

namespace {

// The loading thread runs below the loading work of the main thread.
void LowerThreadPriority() { setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 2); }

// What keeps the game from loading from its folder: the archive. "" when nothing does. (Entries
// are unpacked into memory, so the data folder need not be writable.)
std::string StartupFolderProblem() { return libarc::ArchiveProblem(); }

}  // namespace

unsigned LoadingThreadProc(CMainFrame* frame) {
  if (frame == nullptr) return 1;
  LowerThreadPriority();
  LoadingScreenLoop(frame->sceneHost());
  return 0;
}

class CMainFrame::Loader final : public StartupLoadHost {
 public:
  explicit Loader(CMainFrame& frame) : f_(frame) {}
  ~Loader() override {
    if (thread_.joinable()) thread_.join();
  }

  void DrawLoadingInfo(int32_t percent, int32_t phase) override { f_.DrawLoadingInfo(percent, phase); }

  void LoadTextureSlot(int slot) override {
    dxsystem_dx11* r = g_pDXSystem;
    if (r == nullptr) return;
    Loadbmp(TextureSlotPictureName(slot, f_.record_.language), &r->textureSlots[slot]);
    // The loader made the context current here; the loading thread takes it back under the lock.
    g_renderLock.ReleaseContext();
  }

  void StartLoadingThread() override {
    g_renderLock.ReleaseContext();
    thread_ = std::thread([this] { LoadingThreadProc(&f_); });
  }

  void JoinLoadingThread() override {
    if (thread_.joinable()) thread_.join();
  }

  void PumpOneMessage() override { f_.host_->PumpOneMessage(); }
  bool RendererAlive() override { return !f_.SceneShouldEnd(); }
  void LoadSoundBuffer(int slot) override { ::LoadSoundBuffer(slot, SoundEffect[slot]); }

  // The walk frames are asked for only when motion is on, so the entry is always read here.
  void LoadModel(int handle) override { LoadModelTableEntry(handle, 1); }

  void AppendEmptyModel() override { ::AppendEmptyModel(); }

  void SetEffectVolume() override { SetSoundVolume(SoundVolumeForLevel(SeVolumeLevel(f_.record_)), kEveryEffectSlot); }

 private:
  CMainFrame& f_;
  std::thread thread_;
};

bool CMainFrame::InitGame() {
  if (window_ == nullptr || g_pDXSystem == nullptr) return false;
  window_->BringToFront();
  playState = PLAY_NONE;
  ChangeDirectory(GetExeDirectory());
  clock_.Calibrate();
  const std::string problem = StartupFolderProblem();
  if (!problem.empty()) {
    std::fprintf(stderr, "CMainFrame::InitGame: %s\n", problem.c_str());
    const std::string text = std::string(kRendererFailedMessage) + "\n\n" + problem;
    ShowFrameMessage(text);
    return false;
  }
  if (!InitJoystick(window_.get())) return false;
  if (!g_pDXSystem->init()) {
    // Textures the renderer cannot do without may be what stopped it (each said its line on stderr
    // when it was met).
    std::string text = kRendererFailedMessage;
    for (const std::string& line : DamagedEntryLines(DamagedEntries())) text += "\n\nDamaged: " + line;
    ShowFrameMessage(text);
    return false;
  }
  InitDirectSound(window_.get());
  PlayBgm(BgmFileName(MUSIC_TITLE));
  bool loaded = false;
  {
    Loader loader(*this);
    loaded = RunStartupLoad(loader, record_);
  }
  if (loaded && !SceneShouldEnd()) {
    ReportDamagedData();
    if (!SceneShouldEnd()) OpeningSequence();
  }
  return true;
}

// Everything the renderer's set-up and the load found damaged, gathered in one message (each entry
// said its one line on stderr when it was met); the game goes on with what loaded.
void CMainFrame::ReportDamagedData() {
  const std::vector<DamagedEntry> damaged = DamagedEntries();
  if (damaged.empty()) return;
  const std::string text = DamagedDataMessage(LanguageIndex(record_), damaged);
  ShowFrameMessage(text);
}
