/*
 * Implements the scenes' SceneHost calls for the main window by forwarding to the global renderer,
 * window, sound and desktop functions. Most drawing and sound calls first check RendererAlive,
 * which turns false once the frame's SceneShouldEnd holds, so a scene can go on calling them after
 * the shut-down without reaching released objects. Fallbacks keep every result defined: sizes come
 * from the record while g_pDXSystem is null, text widths read 0, cursor and client size read 0
 * without a window, and a dialog the desktop does not supply is skipped or answers false. Modal
 * dialogs run through the frame's RunDialog, which hands the desktop callback an idle function.
 */
#include "game/frame_host.h"

#include <chrono>
#include <thread>

#include "formats/save_data.h"
#include "game/marrowvale3_app.h"
#include "platform/window/window.h"
#include "render/dxsystem_dx11.h"
#include "render/frame.h"
#include "render/shader_manager.h"
#include "render/text_draw.h"
#include "sound/sound.h"

// Short-circuit: the device pointer is read only while RendererAlive holds.
bool CMainFrame::Host::HasDevice() { return RendererAlive() && g_pDXSystem->m_pDevice != nullptr; }

void CMainFrame::Host::ClearScene() {
  // The frame-start hook runs even after the shut-down; only the clear itself is skipped.
  f_.RunFrameStartHook();
  if (RendererAlive()) ::ClearScene();
}

void CMainFrame::Host::BeginScene2() {
  if (RendererAlive()) ::BeginScene2();
}

void CMainFrame::Host::EndScene() {
  // Without a renderer, EndScene still handles one window message, so a scene loop that ends each
  // frame here keeps the window answering.
  if (RendererAlive())
    f_.EndScene();
  else
    PumpOneMessage();
}

// The :: prefix calls the global function; without it the call would reach this member again.
void CMainFrame::Host::PumpOneMessage() { ::PumpOneMessage(); }

int32_t CMainFrame::Host::BackBufferWidth() {
  // Before the renderer exists, or once it is gone, the size stored in the record stands in.
  return g_pDXSystem != nullptr ? g_pDXSystem->screenWidth : f_.record_.screenWidth;
}

int32_t CMainFrame::Host::BackBufferHeight() {
  return g_pDXSystem != nullptr ? g_pDXSystem->screenHeight : f_.record_.screenHeight;
}

void CMainFrame::Host::TextDraw(const std::string& text, int32_t x, int32_t y, int32_t red, int32_t green,
                                int32_t blue, int32_t alpha) {
  if (RendererAlive()) ::TextDraw(text, x, y, red, green, blue, alpha);
}

void CMainFrame::Host::DrawSprite(int32_t alpha, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                  int32_t slot, float depth, uint32_t colour) {
  if (RendererAlive()) ::DrawSprite(alpha, left, top, right, bottom, slot, depth, colour);
}

int32_t CMainFrame::Host::TextWidth(const std::string& text) { return RendererAlive() ? ::TextWidth(text) : 0; }

// A plain lock and unlock on g_renderLock; each LockRenderer needs its own UnlockRenderer.
void CMainFrame::Host::LockRenderer() { g_renderLock.lock(); }
void CMainFrame::Host::UnlockRenderer() { g_renderLock.unlock(); }

void CMainFrame::Host::SleepSteady(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void CMainFrame::Host::GetCursorClientPos(int& x, int& y) {
  // Zeroed first so that a missing window yields (0, 0).
  x = y = 0;
  if (f_.window_ == nullptr) return;
  f_.window_->GetCursorPos(x, y);
  // GetCursorPos gives screen coordinates, which ScreenToClient turns into client ones in place.
  f_.window_->ScreenToClient(x, y);
}

void CMainFrame::Host::ClientSize(int& width, int& height) {
  width = height = 0;
  if (f_.window_ != nullptr) f_.window_->ClientSize(width, height);
}

const PadState* CMainFrame::Host::PollJoystick() {
  // After the shut-down the pad is not polled and callers get nullptr.
  if (!RendererAlive()) return nullptr;
  ::PollJoystick();
  return GetPadState();
}

void CMainFrame::Host::PlaySe(int slot) { ::PlaySe(slot); }
void CMainFrame::Host::PlayBgm(const std::string& name) {
  if (RendererAlive()) ::PlayBgm(name);  // never after the sound has been shut down
}
void CMainFrame::Host::FadeOutBgm() { ::FadeOutBgm(); }
// Only the remembered name is cleared; the playing stream is not touched here.
void CMainFrame::Host::ForgetCurrentBgm() { CurrentBgmName.clear(); }
// The stored level is turned into a volume by SoundVolumeForLevel before it is set.
void CMainFrame::Host::SetSoundLevel(int32_t level, int which) { ::SetSoundVolume(SoundVolumeForLevel(level), which); }
void CMainFrame::Host::StoreBgmVolumeIndex(int32_t level) { ::StoreBgmVolumeIndex(f_.record_, level); }
// True only when the atomic hiResMode reads exactly 1.
bool CMainFrame::Host::HiResMusic() { return BgmStream.hiResMode.load() == 1; }

// While no stage count is known (zero or below), the shipped count is used.
int32_t CMainFrame::Host::StageCount() { return g_stageCount > 0 ? g_stageCount : kShippedStageCount; }

void CMainFrame::Host::WriteRecord() { f_.WriteRecord(); }

void CMainFrame::Host::ReloadEffects() {
  if (RendererAlive()) ShaderLoad();
}

void CMainFrame::Host::ShowLanguageDialog() {
  // Without a languageDialog callback nothing is shown.
  if (f_.desktop_.languageDialog)
    f_.RunDialog([this](const FrameDesktop::Idle& idle) { f_.desktop_.languageDialog(f_.record_, idle); });
}

void CMainFrame::Host::ChangeTextFont(const std::string& face) { ::ChangeTextFont(face); }

bool CMainFrame::Host::AskYesNo(const std::string& caption, const std::string& text) {
  // Without an askYesNo callback the answer is "no".
  if (!f_.desktop_.askYesNo) return false;
  return f_.RunDialog([&](const FrameDesktop::Idle& idle) { return f_.desktop_.askYesNo(caption, text, idle); });
}
