/*
 * A GameFrame that succeeds at every step but never plays. InitGame tells the player and returns
 * true, and StageNumber is -1. So RunGame leaves its stage loop at once and the process ends with
 * exit code 0.
 */
#include "game/pending_frame.h"

#include <cstdio>

namespace {
class PendingFrame : public GameFrame {
 public:
  explicit PendingFrame(std::function<void(const std::string&)> showMessage) : showMessage_(std::move(showMessage)) {}

  bool CreateGameWindow(const std::string&) override { return true; }
  void ShowGameWindow() override {}
  bool InitGame() override {
    std::fprintf(stderr, "Marrowvale3: stage play is not built yet; the game ends.\n");
    if (showMessage_) showMessage_(kStagePlayPendingMessage);
    // True, so RunGame does not treat this as a failed start and set exit code 1.
    return true;
  }
  bool HasMainWindow() const override { return true; }
  // -1 ends RunGame's while loop before PlayStage is ever called.
  int32_t StageNumber() const override { return -1; }
  void PlayStage() override {}
  void ReleaseRenderer() override {}

 private:
  std::function<void(const std::string&)> showMessage_;
};
}  // namespace

std::unique_ptr<GameFrame> MakePendingFrame(std::function<void(const std::string&)> showMessage) {
  return std::make_unique<PendingFrame>(std::move(showMessage));
}
