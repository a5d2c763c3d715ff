// Stage play: one attempt at the current stage on the game window.
#include "game/main_frame.h"
#include "game/marrowvale3_app.h"
#include "game/play/stage_attempt.h"
#include "game/stage_play_host.h"
#include "platform/sys/debug_output.h"

namespace {

// The game window's side of stage play: its frame clock, its scenes and its shut-down.
class FrameShell final : public StagePlayShell {
 public:
  explicit FrameShell(CMainFrame& f) : f_(f) {}

  void EndStageFrame() override {
    f_.frameElapsed = f_.GetElapsedMs(f_.frameStamp);
    f_.ticks = TicksForElapsed(f_.frameElapsed);
    f_.WaitFrame(static_cast<uint16_t>(f_.ticks));
    f_.EndScene();
    RestartFrameStamps();
  }
  void RestartFrameStamps() override {
    f_.GetElapsedMs(f_.frameStamp);
    f_.GetElapsedMs(f_.lastFrameStamp);
  }
  void PointerPosition(int32_t& x, int32_t& y) override {
    int px = 0, py = 0;
    f_.GetCursorBackBufferPos(px, py);
    x = px;
    y = py;
  }
  void StarFadeIn() override { f_.StarFadeIn(); }
  void StarFadeOut() override { f_.StarFadeOut(); }
  void TitleScene() override { f_.TitleScene(); }
  void FinalEnding() override { f_.FinalEnding(); }
  void CloseGame() override { f_.OnClose(); }
  void QuitWithoutRecord() override { f_.EndWithoutSaving(); }
  // The time the message is open is no play time: the frame stamps start again after it.
  void ShowMessage(const std::string& text) override {
    DebugOutput(text + "\n");
    f_.ShowFrameMessage(text);
    RestartFrameStamps();
  }
  bool QuitRequested() override { return g_quitRequested != 0; }
  bool Closing() override { return g_closing != 0; }

 private:
  CMainFrame& f_;
};

}  // namespace

void CMainFrame::PlayStage() {
  if (SceneShouldEnd()) return;
  FrameShell shell(*this);
  RendererPlayHost host(shell, *this, record());
  StageAttempt attempt(*this, record(), host, g_stageCount > 0 ? g_stageCount : kShippedStageCount);
  attempt.Run();
}
