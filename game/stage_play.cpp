// Stage play: one attempt at the current stage.
#include "game/main_frame.h"

// Stand-in until stage play is built: the chosen stage leads straight back to the title menu,
// which chooses the next stage (or ends the game).
void CMainFrame::PlayStage() {
  if (SceneShouldEnd()) return;
  StarFadeIn();
  if (SceneShouldEnd()) return;
  TitleScene();
}
