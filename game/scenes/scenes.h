#pragma once
// The scenes around stage play, each with its own frame loop over a SceneHost.
#include <string>

#include "sound/scramble.h"  // BgmFileName

class SceneHost;

// The logo show between loading and the title menu; runs the title scene at its end (a left
// click or joystick button 0 skips to it). Returns without the title scene only when the
// renderer is gone.
void OpeningSequence(SceneHost& host);

// The title menu with its stage select, options, music room and ending replays. Returns with
// stageNumber set (1, a chosen stage or kHomeMadeStage, the stars faded out), after "end of game"
// (stageNumber kLeaveGame, the window closing), or when the renderer is gone.
void TitleScene(SceneHost& host);

// The ending rolls. The final ending, after its closing click, runs the opening (and with it a
// nested title scene) before it returns.
void FirstPartEnding(SceneHost& host);
void FinalEnding(SceneHost& host);
